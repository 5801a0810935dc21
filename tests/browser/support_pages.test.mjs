// The site support pages in Chromium, inside the frameset of a hand-made site: moving through the
// pages, the zoom choice, the page list, the bookmark tree, and bookmark titles that hold markup.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';

import { writeHandMadeSite } from './hand_made_site.mjs';
import { browserSession } from './browser_session.mjs';

const programFolder = process.env.QUILLON_PROGRAM_DIR;
const outputFolder = process.env.QUILLON_TEST_OUTPUT;

// Titles reach the tree as the converter writes them: quotes and angle brackets as references.
const injected = '&lt;img src=x onerror=&quot;window.injected=1&quot;&gt;';
const bookmarkLines = [
  'root0 = gFld("report", "")',
  'root1 = insFld(root0, gFld("Chapter A", "1"))',
  'insDoc(root1, gLnk(2,"Section A1", "1"))',
  'insDoc(root1, gLnk(2,"Section A2", "2"))',
  'insDoc(root0, gLnk(2,"Chapter B", "3"))',
  `insDoc(root0, gLnk(2,"${injected}", "2"))`,
  'insDoc(root0, gLnk(2,"Before the first page", "0"))',
  'insDoc(root0, gLnk(2,"Profit &amp; loss \\\\ 2024 \\"net\\"", "3"))',
];

// The site with three pages and bookmarks, and below it one without bookmarks.
async function writeSites(workFolder) {
  const site = path.join(workFolder, 'site');
  await mkdir(site);
  await writeHandMadeSite(site, programFolder, {
    title: 'report',
    lastPage: 3,
    bookmarkLines,
    homeUrl: 'http://127.0.0.1:9/home.htm',
  });
  const empty = path.join(workFolder, 'site', 'empty');
  await mkdir(empty);
  await writeHandMadeSite(empty, programFolder, {
    title: 'plain',
    lastPage: 1,
    bookmarkLines: ['root0 = gFld("plain", "")', `root0 = gFld("Your pdf file doesn't contain bookmarks", "")`],
  });
}

const session = browserSession({
  prefix: 'quillon-browser-',
  viewport: { width: 1000, height: 700 },
  served: 'site',
  prepare: writeSites,
  consoleErrors: true,
});
const { frame, openSite, scriptErrors } = session;

const shownPage = async () => path.basename(new URL(frame('contents').url()).pathname);

async function pressAndWait(button, pageFile) {
  await frame('ltop').click(button);
  await frame('contents').waitForURL((url) => url.pathname.endsWith('/' + pageFile));
  await frame('ltop').waitForFunction(
    (number) => document.getElementById('page').value === String(number),
    Number(pageFile.slice(3, 7)),
  );
}

test('the frameset opens on the first page, with the number of pages in the bar', async () => {
  await openSite();
  assert.equal(await shownPage(), 'pg_0001.htm');
  const bar = frame('ltop');
  assert.equal(await bar.inputValue('#page'), '1');
  assert.equal(await bar.textContent('#count'), '/ 3');
  assert.equal(await bar.isDisabled('#first'), true);
  assert.equal(await bar.isDisabled('#prev'), true);
  assert.equal(await bar.isEnabled('#next'), true);
  assert.equal(await bar.isEnabled('#last'), true);
  assert.equal(await frame('contents').textContent('#heading'), 'Page 1 of 3');
});

test('next, previous, first, last and a typed number move through the pages', async () => {
  await openSite();
  await pressAndWait('#next', 'pg_0002.htm');
  await pressAndWait('#next', 'pg_0003.htm');
  assert.equal(await frame('ltop').isDisabled('#next'), true);
  assert.equal(await frame('ltop').isDisabled('#last'), true);
  await pressAndWait('#prev', 'pg_0002.htm');
  await pressAndWait('#first', 'pg_0001.htm');
  await pressAndWait('#last', 'pg_0003.htm');
  await frame('ltop').fill('#page', '2');
  await frame('ltop').press('#page', 'Enter');
  await frame('contents').waitForURL(/pg_0002\.htm$/);
  // Beyond the last page means the last page.
  await frame('ltop').fill('#page', '99');
  await frame('ltop').press('#page', 'Enter');
  await frame('contents').waitForURL(/pg_0003\.htm$/);
});

test('a link on a page moves the bar along with it', async () => {
  await openSite();
  // The link is an image map area over the coloured band of the picture.
  await frame('contents').click('img[usemap]', { position: { x: 300, y: 210 } });
  await frame('contents').waitForURL(/pg_0002\.htm$/);
  await frame('ltop').waitForFunction(() => document.getElementById('page').value === '2');
  assert.equal(await frame('ltop').isEnabled('#prev'), true);
});

test('the zoom choice zooms the shown page and the pages opened after it', async () => {
  await openSite();
  const headingWidth = () =>
    frame('contents').evaluate(() => document.getElementById('heading').getBoundingClientRect().width);
  const before = await headingWidth();
  await frame('ltop').selectOption('#zoom', '150');
  assert.equal(await frame('ltop').evaluate(() => currentZoom), 150);
  assert.equal(await frame('contents').evaluate(() => document.body.style.zoom), '1.5');
  const zoomed = await headingWidth();
  assert.ok(Math.abs(zoomed / before - 1.5) < 0.05, `width ${before} became ${zoomed}`);
  await pressAndWait('#next', 'pg_0002.htm');
  assert.equal(await frame('contents').evaluate(() => document.body.style.zoom), '1.5');
  await frame('ltop').selectOption('#zoom', '50');
  assert.equal(await frame('contents').evaluate(() => document.body.style.zoom), '0.5');
});

test('the page list opens pages, marks the shown one and keeps the home link', async () => {
  await openSite();
  const list = frame('lbottom');
  assert.deepEqual(await list.locator('#pages a').allTextContents(), ['Page 1', 'Page 2', 'Page 3']);
  await list.click('text=Page 3');
  await frame('contents').waitForURL(/pg_0003\.htm$/);
  await list.waitForFunction(() => document.querySelector('#pages a.current')?.textContent === 'Page 3');
  await frame('ltop').waitForFunction(() => document.getElementById('page').value === '3');
  const home = list.locator('a', { hasText: 'Home' });
  assert.equal(await home.getAttribute('target'), '_top');
  assert.equal(await home.getAttribute('href'), 'http://127.0.0.1:9/home.htm');
});

test('bookmarks open their pages and folders open and close', async () => {
  await openSite();
  await frame('ltop').click('a[title="Bookmarks"]');
  const tree = frame('lbottom');
  await tree.waitForURL(/pg_bmark\.htm$/);
  await tree.waitForSelector('ul.tree');

  const sectionA1 = tree.locator('a.title', { hasText: 'Section A1' });
  assert.equal(await tree.locator('.title', { hasText: 'report' }).isVisible(), true);
  assert.equal(await tree.locator('a.title', { hasText: 'Chapter B' }).isVisible(), true);
  assert.equal(await sectionA1.isVisible(), false, 'folders start closed');

  const toggleA = tree.locator('.row', { has: tree.locator('a.title', { hasText: 'Chapter A' }) }).locator('.toggle');
  await toggleA.click();
  assert.equal(await sectionA1.isVisible(), true);
  assert.equal(await toggleA.getAttribute('aria-expanded'), 'true');
  await toggleA.click();
  assert.equal(await sectionA1.isVisible(), false);

  await tree.click('a.title:has-text("Chapter B")');
  await frame('contents').waitForURL(/pg_0003\.htm$/);
  await toggleA.click();
  await tree.click('a.title:has-text("Section A2")');
  await frame('contents').waitForURL(/pg_0002\.htm$/);
  await frame('ltop').waitForFunction(() => document.getElementById('page').value === '2');

  // A bookmark whose page lies before the converted pages leads nowhere.
  assert.equal(await tree.locator('span.title', { hasText: 'Before the first page' }).count(), 1);
});

test('bookmark titles that hold markup are shown as text and run nothing', async () => {
  await openSite();
  await frame('ltop').click('a[title="Bookmarks"]');
  const tree = frame('lbottom');
  await tree.waitForSelector('ul.tree');
  const titles = await tree.locator('.title').allTextContents();
  assert.ok(titles.includes('<img src=x onerror="window.injected=1">'), titles.join(' | '));
  assert.ok(titles.includes('Profit & loss \\ 2024 "net"'), titles.join(' | '));
  assert.equal(await tree.locator('img[src="x"]').count(), 0);
  assert.equal(await tree.evaluate(() => window.injected), undefined);
});

test('a document without outline shows the message as the whole tree', async () => {
  await openSite('empty/');
  await frame('ltop').click('a[title="Bookmarks"]');
  const tree = frame('lbottom');
  await tree.waitForSelector('ul.tree');
  assert.deepEqual(await tree.locator('.title').allTextContents(), ["Your pdf file doesn't contain bookmarks"]);
});

test('every picture of the support pages loads', async () => {
  await openSite();
  await frame('ltop').click('a[title="Bookmarks"]');
  await frame('lbottom').waitForSelector('ul.tree');
  for (const name of ['ltop', 'lbottom', 'contents']) {
    const broken = await frame(name).evaluate(() =>
      [...document.images].filter((image) => !image.complete || image.naturalWidth === 0).map((image) => image.src),
    );
    assert.deepEqual(broken, [], name);
  }
  if (outputFolder) {
    await frame('lbottom').evaluate(() => document.querySelectorAll('.toggle[aria-expanded="false"]').forEach((b) => b.click()));
    await session.page.screenshot({ path: path.join(outputFolder, 'support-pages.png') });
  }
});

test('no page reported a script error', () => {
  assert.deepEqual(scriptErrors, []);
});
