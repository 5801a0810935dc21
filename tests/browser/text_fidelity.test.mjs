// Text of small hand-written PDF files as a reader sees it in Chromium after the real converter
// wrote it: characters beyond the page's code page, a bookmark title in Shift_JIS, a bold word
// inside a plain line, and the lines of a justified paragraph ending where they end in the PDF.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';

import { browserSession, convertPdf } from './browser_session.mjs';
import { onePagePdf, standardFont, unicodeFont } from './fixture_pdf.mjs';

const pixelsPerPoint = 100 / 72; // pages are written at 100 dpi
const lineStart = 72; // where every fixture's lines start, in points

const session = browserSession({ prefix: 'quillon-fidelity-', viewport: { width: 1000, height: 800 } });
const { frame, openSite, scriptErrors } = session;

// Converts pdf into the site `name`, in the code page codePage if one is given, opens the site and
// resolves to the frame of its first page once that page has fitted its lines to the fonts this
// browser has.
async function openConverted(name, pdf, codePage) {
  const inWork = (file) => path.join(session.workFolder, file);
  await writeFile(inWork(`${name}.pdf`), pdf);
  const extraEnv = codePage ? { QUILLON_CODEPAGE: codePage } : {};
  await convertPdf(inWork(`${name}.pdf`), inWork(`${name}.htm`), inWork('config'), extraEnv);
  await openSite(`${name}/`);
  const contents = frame('contents');
  await contents.evaluate(async () => {
    await document.fonts.ready;
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  });
  return contents;
}

// Each text span of a page with its text, computed weight and place on the page.
const textSpans = (contents) =>
  contents.evaluate(() =>
    [...document.querySelectorAll('div > nobr > span')].map((span) => {
      const { left, right } = span.getBoundingClientRect();
      const text = span.textContent.replace(/\s+/g, ' ').trim();
      return { text, weight: Number(getComputedStyle(span).fontWeight), left, right };
    }),
  );

test('characters outside the code page read as in the PDF', async (t) => {
  // Right-to-left text stands in a PDF in the order it is drawn, left to right; a reader of the
  // PDF (and pdftotext) reads the word the other way round.
  const arabic = 'حَبيبي';
  const lines = [
    { text: 'Maßnahmen über' },
    { text: '日本語' },
    { text: '→' },
    { text: arabic, drawn: [...arabic].reverse().join('') },
  ];
  const font = unicodeFont('Helvetica', lines.map((line) => line.drawn ?? line.text).join(''));
  const shown = lines.map((line) => `${font.show(line.drawn ?? line.text)} Tj T*`);
  const content = ['BT /F1 14 Tf 20 TL', `${lineStart} 700 Td`, ...shown, 'ET'].join('\n');
  const contents = await openConverted('characters', onePagePdf({ fonts: { F1: font }, content }));
  const rendered = await contents.evaluate(() => document.body.innerText);
  for (const { text } of lines) {
    await t.test(text, () => assert.ok(rendered.includes(text), `"${text}" in ${JSON.stringify(rendered)}`));
  }
});

test('a bookmark title whose Shift_JIS form holds a backslash byte reads as in the PDF', async () => {
  // 表 is 0x95 0x5C in Shift_JIS: a byte-wise backslash escape would cut the title there.
  const titles = ['一覧表', 'Zwei'];
  const pdf = onePagePdf({
    fonts: { F1: standardFont('Helvetica') },
    content: `BT /F1 12 Tf ${lineStart} 700 Td (Contents) Tj ET`,
    bookmarks: titles,
  });
  const earlierErrors = scriptErrors.length;
  await openConverted('bookmarks', pdf, 'SHIFT_JIS');
  await frame('ltop').click('a[title="Bookmarks"]');
  const tree = frame('lbottom');
  await tree.waitForURL(/pg_bmark\.htm$/);
  await tree.waitForSelector('ul.tree');
  const shown = await tree.evaluate(() => [...document.querySelectorAll('a.title')].map((a) => a.textContent));
  assert.deepEqual(shown.slice(-2), titles);
  assert.deepEqual(scriptErrors.slice(earlierErrors), []);
});

test('a bold word inside a plain line is bold and only it', async () => {
  const content = `BT /F1 12 Tf ${lineStart} 700 Td (plain ) Tj /F2 12 Tf (BOLD) Tj /F1 12 Tf ( plain) Tj ET`;
  const fonts = { F1: standardFont('Helvetica'), F2: standardFont('Helvetica-Bold') };
  const spans = await textSpans(await openConverted('bold', onePagePdf({ fonts, content })));
  assert.deepEqual(
    spans.map(({ text, weight }) => [text, weight >= 700 ? 'bold' : weight]),
    [
      ['plain', 400],
      ['BOLD', 'bold'],
      ['plain', 400],
    ],
  );
});

// Advance widths of Times-Roman in thousandths of the font size, for the characters used below.
const timesWidths = {
  ...Object.fromEntries([...' ,.'].map((c) => [c, 250])),
  ...Object.fromEntries([...'acez'].map((c) => [c, 444])),
  ...Object.fromEntries([...'bdghknopquvxy'].map((c) => [c, 500])),
  ...Object.fromEntries([...'ijlt'].map((c) => [c, 278])),
  ...{ f: 333, r: 333, s: 389, m: 778, w: 722, T: 611 },
};

test('the lines of a justified paragraph start and end where they do in the PDF', async () => {
  // Without word spacing these lines would end between 350 and 364 points from their start. The
  // written blocks carry the PDF's widths; without the page fitting its lines to them (profile
  // setting [Quilldoc] FitTextWidth=0) the right edges miss by 21 to 40 pixels.
  const lines = [
    'The quick brown fox jumps over the lazy dog and then runs far away into the deep',
    'forest where nobody can find it again, not even the wise old owl who sees all that',
    'happens in the woods at night, when the moon is high and the stars shine over the',
    'quiet valley below the old mountain road that winds its way back to the village.',
  ];
  const size = 11;
  const natural = (line) => ([...line].reduce((sum, c) => sum + timesWidths[c], 0) * size) / 1000;
  const width = 372; // points, a little more than the longest line needs
  const shown = lines.map((line) => {
    const wordSpacing = (width - natural(line)) / (line.split(' ').length - 1);
    return `${wordSpacing.toFixed(4)} Tw (${line}) Tj T*`;
  });
  const content = [`BT /F1 ${size} Tf 14 TL`, `${lineStart} 700 Td`, ...shown, 'ET'].join('\n');
  const fonts = { F1: standardFont('Times-Roman') };
  const spans = await textSpans(await openConverted('justified', onePagePdf({ fonts, content })));

  const expected = { left: lineStart * pixelsPerPoint, right: (lineStart + width) * pixelsPerPoint };
  const misses = lines.flatMap((line) => {
    const span = spans.find((s) => s.text === line);
    if (!span) return [`"${line}" is not one block of text: ${JSON.stringify(spans.map((s) => s.text))}`];
    return ['left', 'right']
      .filter((edge) => Math.abs(span[edge] - expected[edge]) > 3)
      .map((edge) => `"${line}" ${edge} edge at ${span[edge].toFixed(1)} px, ${expected[edge].toFixed(1)} in the PDF`);
  });
  assert.deepEqual(misses, []);
});

test('no page of the converted files reported a script error', () => {
  assert.deepEqual(scriptErrors, []);
});
