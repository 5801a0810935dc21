// A site written by the real converter from examples/sample.pdf, in Chromium: the first page with
// its picture and text, moving to page 2, the zoom choice, a bookmark and an image-map link.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { browserSession, convertPdf } from './browser_session.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const samplePdf = path.join(here, '..', '..', 'examples', 'sample.pdf');

const session = browserSession({
  prefix: 'quillon-converted-',
  viewport: { width: 1000, height: 800 },
  served: 'sample',
  prepare: (workFolder) =>
    convertPdf(samplePdf, path.join(workFolder, 'sample.htm'), path.join(workFolder, 'config')),
});
const { frame, openSite, scriptErrors } = session;

test('the first page shows its picture and its text', async () => {
  await openSite();
  const contents = frame('contents');
  assert.match(contents.url(), /pg_0001\.htm$/);
  const picture = await contents.evaluate(() => {
    const img = document.querySelector('img[usemap]');
    return { src: img.getAttribute('src'), loaded: img.complete && img.naturalWidth };
  });
  assert.equal(picture.src, 'pg_0001.jpg');
  assert.ok(picture.loaded > 0, 'the picture loads');
  assert.match(await contents.textContent('body'), /Quillon sample document/);
  await session.page.screenshot({ path: path.join(process.env.QUILLON_TEST_OUTPUT, 'converted-site.png') });
});

test('next moves to page 2 and the zoom choice zooms it', async () => {
  await openSite();
  await frame('ltop').click('#next');
  await frame('contents').waitForURL(/pg_0002\.htm$/);
  await frame('contents').waitForLoadState('load');
  assert.match(await frame('contents').textContent('body'), /Second page/);
  await frame('ltop').selectOption('#zoom', '150');
  assert.equal(await frame('contents').evaluate(() => document.body.style.zoom), '1.5');
});

test('a bookmark opens its page', async () => {
  await openSite();
  await frame('ltop').click('a[title="Bookmarks"]');
  const tree = frame('lbottom');
  await tree.waitForURL(/pg_bmark\.htm$/);
  await tree.click('a.title:has-text("Second page")');
  await frame('contents').waitForURL(/pg_0002\.htm$/);
});

test('the link on the first page goes to page 2', async () => {
  await openSite();
  const area = await frame('contents').evaluate(() => {
    const link = [...document.querySelectorAll('map area')].find((a) => a.getAttribute('href') === 'pg_0002.htm');
    return link && link.getAttribute('coords').split(',').map(Number);
  });
  assert.ok(area, 'the page has an image-map area for page 2');
  // A click anywhere in the area follows the link: in its margin, as on its words, whatever lies
  // on top of the picture there takes the click (so it is a click at a place, not on the picture).
  const [, , right, bottom] = area;
  await frame('contents').click('img[usemap]', { position: { x: right - 2, y: bottom - 2 }, force: true });
  await frame('contents').waitForURL(/pg_0002\.htm$/);
});

test('no page of the converted site reported a script error', () => {
  assert.deepEqual(scriptErrors, []);
});
