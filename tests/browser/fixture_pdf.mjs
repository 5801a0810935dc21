// Writes small PDF files for the browser tests: standard fonts without embedding, a content stream
// a page, optionally links between the pages and bookmarks, and a cross-reference table with exact
// offsets.

// A font of the standard 14 taking its text from a ToUnicode map: each distinct character of
// chars gets a one-byte code of its own, so any Unicode text can be shown without embedding a
// font. Every code advances by the same width, which keeps each character a glyph of its own
// further right than the one before. show(text) gives the string operand for Tj.
export function unicodeFont(baseFont, chars, width = 600) {
  const unique = [...new Set(chars)];
  if (unique.length > 255) throw new Error('a one-byte font holds at most 255 characters');
  const code = new Map(unique.map((c, i) => [c, i + 1]));
  const hex = (n, digits) => n.toString(16).toUpperCase().padStart(digits, '0');
  const utf16 = (c) => [...Buffer.from(c, 'utf16le').swap16()].map((b) => hex(b, 2)).join('');
  const pairs = unique.map((c) => `<${hex(code.get(c), 2)}> <${utf16(c)}>`);
  const cmap = [
    '/CIDInit /ProcSet findresource begin 12 dict begin begincmap',
    '/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def',
    '/CMapName /Adobe-Identity-UCS def /CMapType 2 def',
    '1 begincodespacerange <00> <FF> endcodespacerange',
    // At most 100 entries to a block.
    ...Array.from({ length: Math.ceil(pairs.length / 100) }, (_, i) => {
      const block = pairs.slice(i * 100, i * 100 + 100);
      return `${block.length} beginbfchar\n${block.join('\n')}\nendbfchar`;
    }),
    'endcmap CMapName currentdict /CMap defineresource pop end end',
  ].join('\n');
  return {
    baseFont,
    widths: { first: 1, list: unique.map(() => width) },
    toUnicode: cmap,
    show: (text) => `<${[...text].map((c) => hex(code.get(c), 2)).join('')}>`,
  };
}

// A standard font as it is, in the standard Latin text encoding.
export const standardFont = (baseFont) => ({ baseFont });

const stream = (body) => `<< /Length ${Buffer.byteLength(body, 'latin1')} >>\nstream\n${body}\nendstream`;

// UTF-16BE with its byte order mark, as a hex string: how a PDF holds any Unicode title.
const textString = (text) => `<FEFF${Buffer.from(text, 'utf16le').swap16().toString('hex').toUpperCase()}>`;

// One Letter-sized page, its content stream drawing with fonts (resource name → font from above),
// and bookmarks: a flat list of titles, each going to the page.
export function onePagePdf({ fonts = {}, content, bookmarks = [] }) {
  return pdfFile({ fonts, pages: [{ content }], bookmarks: bookmarks.map((title) => ({ title, page: 0 })) });
}

// Letter-sized pages, each { content, links }: its content stream drawing with fonts (resource
// name → font from above) and links { rect: [left, bottom, right, top] in points, page } to pages
// of the file (counted from 0). bookmarks: a tree of { title, page, children }.
export function pdfFile({ fonts = {}, pages: pageList, bookmarks = [] }) {
  const objects = [];
  const add = (body) => objects.push(body); // the new object's number
  const catalog = add(null);
  const pages = add(null);
  const pageRefs = pageList.map(() => add(null));
  const fontRefs = Object.entries(fonts).map(([name, font]) => {
    let entries = `/Type /Font /Subtype /Type1 /BaseFont /${font.baseFont}`;
    if (font.widths) {
      const { first, list } = font.widths;
      entries += ` /FirstChar ${first} /LastChar ${first + list.length - 1} /Widths [${list.join(' ')}]`;
    } else {
      entries += ' /Encoding /WinAnsiEncoding';
    }
    if (font.toUnicode) entries += ` /ToUnicode ${add(stream(font.toUnicode))} 0 R`;
    return `/${name} ${add(`<< ${entries} >>`)} 0 R`;
  });
  const destination = (page) => `[${pageRefs[page]} 0 R /XYZ null null null]`;
  pageList.forEach(({ content, links = [] }, i) => {
    const contents = add(stream(content));
    const annots = links.map(
      ({ rect, page }) =>
        `<< /Type /Annot /Subtype /Link /Rect [${rect.join(' ')}] /Border [0 0 0] /Dest ${destination(page)} >>`,
    );
    objects[pageRefs[i] - 1] =
      `<< /Type /Page /Parent ${pages} 0 R /MediaBox [0 0 612 792] ` +
      `/Resources << /Font << ${fontRefs.join(' ')} >> >> /Contents ${contents} 0 R` +
      (annots.length ? ` /Annots [${annots.join(' ')}]` : '') +
      ' >>';
  });
  objects[pages - 1] = `<< /Type /Pages /Kids [${pageRefs.map((ref) => `${ref} 0 R`).join(' ')}] /Count ${pageList.length} >>`;

  // One level of the outline below the object parent; resolves to its first and last item.
  const outlineLevel = (items, parent) => {
    const refs = items.map(() => add(null));
    items.forEach(({ title, page, children = [] }, i) => {
      const entries = [
        `/Title ${textString(title)} /Parent ${parent} 0 R /Dest ${destination(page)}`,
        i > 0 && `/Prev ${refs[i - 1]} 0 R`,
        i + 1 < refs.length && `/Next ${refs[i + 1]} 0 R`,
      ];
      if (children.length > 0) {
        const [first, last] = outlineLevel(children, refs[i]);
        entries.push(`/First ${first} 0 R /Last ${last} 0 R /Count ${children.length}`);
      }
      objects[refs[i] - 1] = `<< ${entries.filter(Boolean).join(' ')} >>`;
    });
    return [refs[0], refs.at(-1)];
  };
  let outlineEntry = '';
  if (bookmarks.length > 0) {
    const outlines = add(null);
    const [first, last] = outlineLevel(bookmarks, outlines);
    objects[outlines - 1] = `<< /Type /Outlines /First ${first} 0 R /Last ${last} 0 R /Count ${bookmarks.length} >>`;
    outlineEntry = ` /Outlines ${outlines} 0 R /PageMode /UseOutlines`;
  }
  objects[catalog - 1] = `<< /Type /Catalog /Pages ${pages} 0 R${outlineEntry} >>`;

  let pdf = '%PDF-1.4\n%\xE2\xE3\xCF\xD3\n';
  const offsets = objects.map((body, i) => {
    const offset = Buffer.byteLength(pdf, 'latin1');
    pdf += `${i + 1} 0 obj\n${body}\nendobj\n`;
    return offset;
  });
  const xref = Buffer.byteLength(pdf, 'latin1');
  pdf += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  pdf += offsets.map((offset) => `${String(offset).padStart(10, '0')} 00000 n \n`).join('');
  pdf += `trailer\n<< /Size ${objects.length + 1} /Root ${catalog} 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(pdf, 'latin1');
}
