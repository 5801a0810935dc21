// A three-page site written by the real converter, with bookmarks, a link to page 3 and a home link,
// opened as people open it, from disk (file://), and over http, in Chromium and in firefox-esr:
// every control of the frameset checked by what a person sees, a click on the centre of a link's
// words in the site and in the one continuous page, and no script error in any frame.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { convertPdf } from './browser_session.mjs';
import { pdfFile, standardFont } from './fixture_pdf.mjs';
import { serveFolder } from './serve.mjs';
import { openSiteBrowser } from './site_browser.mjs';

const outputFolder = process.env.QUILLON_TEST_OUTPUT;
const pagePixels = { width: 850, height: 1100 }; // a Letter page at 100 dpi

// Each page says which it is in big letters; page 1 also holds the words of a link to page 3.
const heading = (words) => `BT /F1 36 Tf 72 700 Td (${words}) Tj ET`;
const threePages = pdfFile({
  fonts: { F1: standardFont('Helvetica') },
  pages: [
    {
      content: `${heading('Page one')} BT /F1 24 Tf 72 600 Td (See page three) Tj ET`,
      links: [{ rect: [70, 590, 250, 625], page: 2 }],
    },
    { content: heading('Page two') },
    { content: heading('Page three') },
  ],
  bookmarks: [
    { title: 'Chapter one', page: 0, children: [{ title: 'Section two', page: 1 }] },
    { title: 'Chapter three', page: 2 },
  ],
});

async function writeSites(workFolder) {
  const pdf = path.join(workFolder, 'three.pdf');
  await writeFile(pdf, threePages);
  const profile = path.join(workFolder, 'config');
  await mkdir(path.join(profile, 'quillon'), { recursive: true });
  await writeFile(
    path.join(profile, 'quillon', 'quillon.ini'),
    '[CHTMLPage]\nm_bHomepageURL=1\nm_strHomepageURL=../home.htm\n',
  );
  await convertPdf(pdf, path.join(workFolder, 'site.htm'), profile);
  // Options given are kept as settings: the continuous page has a profile of its own.
  await convertPdf(pdf, path.join(workFolder, 'continuous.htm'), path.join(workFolder, 'config-c'), {}, ['-c']);
  await writeFile(path.join(workFolder, 'home.htm'), '<html><body><h1 id="home">Home of the test</h1></body></html>');
}

const firefoxMissing = !existsSync(process.env.QUILLON_FIREFOX ?? '/nonexistent') || typeof WebSocket === 'undefined';
const cases = [
  { browser: 'chromium', via: 'file' },
  { browser: 'chromium', via: 'http' },
  { browser: 'firefox', via: 'file', skip: firefoxMissing && 'no firefox-esr or no WebSocket in Node.js' },
  { browser: 'firefox', via: 'http', skip: firefoxMissing && 'no firefox-esr or no WebSocket in Node.js' },
];

let workFolder;
let server;
before(async () => {
  workFolder = await mkdtemp(path.join(os.tmpdir(), 'quillon-controls-'));
  await writeSites(workFolder);
  server = await serveFolder(workFolder);
});
after(async () => {
  await server?.close();
  if (workFolder) await rm(workFolder, { recursive: true, force: true });
});

for (const { browser, via, skip } of cases) {
  describe(`${browser}, site opened ${via === 'file' ? 'from disk' : 'over http'}`, { skip }, () => {
    let site;
    const root = () => (via === 'file' ? pathToFileURL(workFolder).href + '/' : server.url);
    const shot = (name) =>
      outputFolder && via === 'file' ? site.screenshot(path.join(outputFolder, `${browser}-${name}.png`)) : null;

    // What the bar shows and the page the frame "contents" shows, once they agree with number.
    async function shows(number, words) {
      await site.waitFor('ltop', `document.getElementById('page').value === '${number}'`);
      await site.waitFor('contents', `document.body && document.body.textContent.includes('${words}')`);
    }
    const pictureWidth = () =>
      site.evaluate('contents', `document.querySelector('img').getBoundingClientRect().width`);
    async function pictureIsZoomed(percent) {
      const width = (pagePixels.width * percent) / 100;
      await site.waitFor('contents', `Math.abs(document.querySelector('img').getBoundingClientRect().width - ${width}) < 2`);
    }

    before(async () => {
      site = await openSiteBrowser(browser, await mkdtemp(path.join(workFolder, `${browser}-`)), {
        width: 1100,
        height: 800,
      });
    });
    after(() => site?.close());

    test('the frameset opens on page 1 of 3', async () => {
      await site.open(root() + 'site/index.htm');
      await shows(1, 'Page one');
      await site.waitFor('ltop', `document.getElementById('count').textContent === '/ 3'`);
      assert.equal(await site.evaluate('ltop', `document.getElementById('prev').disabled`), true);
      assert.equal(await site.evaluate('ltop', `document.getElementById('next').disabled`), false);
    });

    test('next, last, previous and first open their pages', async () => {
      await site.click('ltop', '#next');
      await shows(2, 'Page two');
      await shot('site-from-disk-after-next');
      await site.click('ltop', '#last');
      await shows(3, 'Page three');
      assert.equal(await site.evaluate('ltop', `document.getElementById('next').disabled`), true);
      await site.click('ltop', '#prev');
      await shows(2, 'Page two');
      await site.click('ltop', '#first');
      await shows(1, 'Page one');
    });

    test('zoom 150 % enlarges the shown page and the pages opened after it', async () => {
      assert.ok(Math.abs((await pictureWidth()) - pagePixels.width) < 2, 'the page starts at its size');
      await site.chooseOption('ltop', '#zoom', '150');
      await pictureIsZoomed(150);
      await shot('site-from-disk-zoom-150');
      await site.click('ltop', '#next');
      await shows(2, 'Page two');
      await pictureIsZoomed(150);
      await site.chooseOption('ltop', '#zoom', '100');
      await pictureIsZoomed(100);
    });

    test('the page list opens a page and marks it', async () => {
      await site.waitFor('lbottom', `document.querySelectorAll('#pages a').length === 3`);
      await site.click('lbottom', '#pages li:nth-child(3) a');
      await shows(3, 'Page three');
      await site.waitFor('lbottom', `document.querySelector('#pages a.current')?.textContent === 'Page 3'`);
    });

    test('the bookmark tree opens a folder and its pages', async () => {
      await site.click('ltop', 'a[title="Bookmarks"]');
      await site.waitFor('lbottom', `document.querySelector('ul.tree')`);
      const sectionShown = `document.querySelector('a.title[href="pg_0002.htm"]').offsetParent !== null`;
      assert.equal(await site.evaluate('lbottom', sectionShown), false, 'folders start closed');
      await site.click('lbottom', 'a.title[href="pg_0001.htm"]');
      await shows(1, 'Page one');
      await site.waitFor('lbottom', sectionShown);
      await site.click('lbottom', 'a.title[href="pg_0002.htm"]');
      await shows(2, 'Page two');
      await site.click('lbottom', 'a.title[href="pg_0003.htm"]');
      await shows(3, 'Page three');
    });

    test('a click on the centre of a link’s words follows the link', async () => {
      await site.click('ltop', '#first');
      await shows(1, 'Page one');
      await site.click('contents', 'div:has(> nobr):has(span.ft1)');
      await shows(3, 'Page three');
    });

    test('the home link leaves the frameset for the home page', async () => {
      await site.click('ltop', 'a[title="Page list"]');
      await site.waitFor('lbottom', `document.querySelectorAll('#pages a').length === 3`);
      await site.click('lbottom', 'a[target="_top"]');
      await site.waitFor('', `document.getElementById('home')?.textContent === 'Home of the test'`);
    });

    test('in the continuous page a click on the centre of a link’s words goes to its page', async () => {
      await site.open(root() + 'continuous/index.htm');
      await site.click('', 'div:has(> nobr):has(span.ft1)');
      await site.waitFor('', `location.hash === '#pg_0003'`);
      const top = 2 * (pagePixels.height + 10);
      await site.waitFor('', `Math.abs(window.scrollY - ${top}) < 2 || window.scrollY === document.documentElement.scrollHeight - innerHeight`);
    });

    test('no frame reported a script error', () => {
      // From disk a browser may refuse the read of the navigation bar's zoom that every page makes
      // as it has always been written; the zoom reaches the page by message instead.
      const refusedZoomRead = (error) => via === 'file' && /currentZoom|ltop/.test(error);
      assert.deepEqual(site.scriptErrors.filter((error) => !refusedZoomRead(error)), []);
    });
  });
}
