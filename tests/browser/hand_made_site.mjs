// Writes a small site the way the converter lays one out: the frameset page, page files in the
// format of converted pages, the support files from the program folder, the page index with a
// home link and the bookmark page with its tree script appended.
import { execFile } from 'node:child_process';
import { appendFile, copyFile, readdir, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);
const pageWidth = 612;
const pageHeight = 792;

// Files written in text mode end their lines with CR LF.
const textMode = (text) => text.replace(/\n/g, '\r\n');

export function pageFileName(number) {
  return `pg_${String(number).padStart(4, '0')}.htm`;
}

function framesetPage(title, lastPage) {
  return [
    `<html><head><title>${title}</title><script language="javascript">`,
    'var firstpage = 1;',
    `var lastpage = ${lastPage};`,
    '</script></head>',
    '<frameset rows="30,*" framespacing="1" border="0" frameborder="0">',
    '    <frame name="ltop" scrolling="no" target="lbottom" src="pg_nav.htm">',
    '    <frameset name = "leftpane" cols="150,*">',
    '\t<frame name="lbottom" target="contents" src="pg_index.htm">',
    '\t<frame name="contents" src="pg_0001.htm">',
    '    </frameset>',
    '  <noframes>',
    '  <body>',
    "  \t<p>This page uses frames, but your browser doesn't support them.</p>",
    '  </body>',
    '  </noframes>',
    '</frameset></html>',
    '',
  ].join('\n');
}

// A page as the page writer makes it: a head with its scripts and font class, text runs as
// positioned divs, a link to the next page and the script that applies the zoom of the frameset.
function contentPage(number, lastPage) {
  const next = number < lastPage ? number + 1 : 1;
  return `<html>
<head>
<title>${pageFileName(number).replace('.htm', '')}</title>

<script language="javascript"> 
<!-- hide 
function killerrors() { 
return true; 
} 
window.onerror = killerrors; 
// --> 
</script>
<style type="text/css">
<!--
.ft0{font-style:normal;font-weight:bold;font-size:40px;font-family:Liberation Sans;color:#203060;}
.ft1{font-style:normal;font-weight:normal;font-size:16px;font-family:Liberation Serif;color:#000000;}
-->
</style>
</head>
<body vlink="#FFFFFF" link="#FFFFFF" bgcolor="#ffffff">
<div style="position:absolute;top:0;left:0"><map name="FPMap0">
<area href="${pageFileName(next)}" shape="rect" coords="0,180,${pageWidth},240">
</map>
<img width="${pageWidth}" height="${pageHeight}" src="${pageFileName(number).replace('.htm', '.jpg')}" usemap="#FPMap0"></div>
<div id="heading" style="position:absolute;top:60;left:60"><nobr><span class="ft0">Page ${number} of ${lastPage}</span></nobr></div>
<div style="position:absolute;top:120;left:60"><nobr><span class="ft1">A hand-made page in the format of converted pages.</span></nobr></div>
<script language="javascript">
\t\t\tvar currentZoom = parent.ltop.currentZoom;
\t\t\tif(currentZoom != undefined)
\t\t\t\tdocument.body.style.zoom=currentZoom/100;
\t\t\t</script>
</body>
</html>`;
}

// The background picture of a page, made as the converter makes it: a 24-bit BMP turned into a
// JPEG by the jpeg program. A pale sheet with a coloured band whose hue changes with the page.
async function writePicture(folder, programFolder, number) {
  const stride = (pageWidth * 3 + 3) & ~3;
  const bmp = Buffer.alloc(54 + stride * pageHeight);
  bmp.write('BM', 0, 'latin1');
  bmp.writeUInt32LE(bmp.length, 2);
  bmp.writeUInt32LE(54, 10);
  bmp.writeUInt32LE(40, 14);
  bmp.writeInt32LE(pageWidth, 18);
  bmp.writeInt32LE(pageHeight, 22);
  bmp.writeUInt16LE(1, 26);
  bmp.writeUInt16LE(24, 28);
  const band = [[200, 90, 60], [60, 140, 90], [70, 90, 190]][number % 3];
  for (let y = 0; y < pageHeight; ++y) {
    const row = 54 + (pageHeight - 1 - y) * stride;
    for (let x = 0; x < pageWidth; ++x) {
      const [r, g, b] = y >= 180 && y < 240 ? band : [246, 242, 232];
      bmp[row + x * 3] = b;
      bmp[row + x * 3 + 1] = g;
      bmp[row + x * 3 + 2] = r;
    }
  }
  const bmpFile = path.join(folder, pageFileName(number).replace('.htm', '.bmp'));
  await writeFile(bmpFile, bmp);
  await run(path.join(programFolder, 'jpeg'), ['-outfile', bmpFile.replace('.bmp', '.jpg'), bmpFile]);
  await rm(bmpFile);
}

// bookmarkLines: the lines of the tree script the converter appends after the support file's head.
function bookmarkTail(lines) {
  return (
    lines.join('\n') +
    '\n</script><script>initializeDocument()</script></head>\n' +
    '<body bgcolor=white  style="border-right: 2 solid #CCCCCC">\n</body>\n</html>'
  );
}

export async function writeHandMadeSite(folder, programFolder, { title, lastPage, bookmarkLines, homeUrl }) {
  for (const name of await readdir(programFolder)) {
    if (/^pg_.*\.(htm|gif)$/.test(name)) await copyFile(path.join(programFolder, name), path.join(folder, name));
  }
  await writeFile(path.join(folder, 'index.htm'), textMode(framesetPage(title, lastPage)));
  for (let number = 1; number <= lastPage; ++number) {
    await writePicture(folder, programFolder, number);
    await writeFile(path.join(folder, pageFileName(number)), textMode(contentPage(number, lastPage)));
  }
  await appendFile(path.join(folder, 'pg_bmark.htm'), textMode(bookmarkTail(bookmarkLines)));
  if (homeUrl) {
    await appendFile(
      path.join(folder, 'pg_index.htm'),
      `<html><body><table><tr><td><img src="pg_page.gif"><a href="${homeUrl}"target="_top">Home</a></td></tr></table></body></html>`,
    );
  }
}
