#include "html/text_blocks.h"

#include "html/accent_composition.h"
#include "html/font_classes.h"
#include "html/format.h"
#include "html/html_escape.h"
#include "html/kangxi_radicals.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace quillon {

namespace {

// Fits the text to the place its runs have in the PDF, with the faces this browser has. Each part of
// a block already starts where the PDF has it; letter spacing makes its letters fill the width up to
// the next part (the letters before a gap fill their own width). A font size was cut to whole pixels,
// so a class may grow by up to one pixel, by the median need of its longer parts. Each block then moves
// so that its baseline lies where the PDF's does, whatever the ascent of the face. All blocks are
// measured before any is changed, which costs the browser two layouts (widths, then baselines with
// the grown fonts) instead of two per block; the blocks of pages appended to one page are fitted
// once each.
constexpr std::string_view kFitScript = R"(<script>
function fitTextLines() {
	var blocks = document.getElementsByTagName("div"), lines = [], parts = [], classes = {}, i, j, line, part, cls;
	for (i = window.fittedTextBlocks || 0; i < blocks.length; i++) {
		var pieces = blocks[i].getElementsByClassName("fit"), width = parseFloat(blocks[i].style.width);
		if (!pieces.length || !(width > 0))
			continue;
		line = { block: blocks[i], span: pieces[0].parentNode, width: width, mark: document.createElement("span") };
		lines.push(line);
		for (j = 0; j < pieces.length; j++) {
			var letters = pieces[j].getAttribute("data-letters");
			parts.push({ line: line, span: pieces[j], width: letters === null ? parseFloat(pieces[j].style.width) : parseFloat(letters) });
		}
	}
	window.fittedTextBlocks = blocks.length;
	function classOf(span) {
		var c = classes[span.className];
		if (!c)
			c = classes[span.className] = { size: parseFloat(getComputedStyle(span).fontSize), needs: [], spans: [] };
		if (c.spans[c.spans.length - 1] !== span)
			c.spans.push(span);
		return c;
	}
	for (i = 0; i < lines.length; i++) {
		lines[i].mark.style.cssText = "display:inline-block;width:0;height:0";
		lines[i].span.appendChild(lines[i].mark);
	}
	for (i = 0; i < lines.length; i++)
		lines[i].zoom = lines[i].block.getBoundingClientRect().width / lines[i].width;
	var range = document.createRange();
	for (i = 0; i < parts.length; i++) {
		part = parts[i];
		part.cls = classOf(part.span.parentNode);
		var text = part.span.firstChild;
		if (!text || text.nodeType != 3)
			continue;
		// The letters alone: a blank at the end stands for the gap the part's own width holds.
		var letters = text.data.replace(/ $/, "");
		range.setStart(text, 0);
		range.setEnd(text, letters.length);
		part.natural = part.line.zoom > 0 ? range.getBoundingClientRect().width / part.line.zoom : 0;
		part.chars = letters.replace(/[\uD800-\uDBFF][\uDC00-\uDFFF]/g, "_").length;
		if (part.chars >= 4 && part.natural > 0 && part.width > 0)
			part.cls.needs.push(part.width / part.natural);
	}
	for (var name in classes) {
		cls = classes[name];
		cls.needs.sort(function (a, b) { return a - b; });
		var need = cls.needs.length ? cls.needs[cls.needs.length >> 1] : 1;
		cls.grow = cls.size > 0 ? Math.min(Math.max(need, 1), (cls.size + 1) / cls.size) : 1;
		for (j = 0; cls.grow != 1 && j < cls.spans.length; j++)
			cls.spans[j].style.fontSize = (cls.size * cls.grow).toFixed(2) + "px";
	}
	// The baselines as the grown fonts set them: a line's box does not grow in proportion when the
	// block's own strut or a raised letter sets its height.
	for (i = 0; i < lines.length; i++) {
		line = lines[i];
		line.baseline = line.zoom > 0 ? (line.mark.getBoundingClientRect().bottom - line.block.getBoundingClientRect().top) / line.zoom : 0;
	}
	for (i = 0; i < lines.length; i++) {
		line = lines[i];
		line.span.removeChild(line.mark);
		cls = classes[line.span.className];
		var top = parseFloat(line.block.style.top) + cls.size - 2 - line.baseline;
		line.block.style.top = top.toFixed(2) + "px";
	}
	for (i = 0; i < parts.length; i++) {
		part = parts[i];
		if (part.natural > 0 && part.chars > 0 && part.width >= 0)
			part.span.style.letterSpacing = ((part.width - part.natural * part.cls.grow) / part.chars).toFixed(3) + "px";
	}
}
if (document.fonts && document.fonts.ready)
	document.fonts.ready.then(fitTextLines);
else
	fitTextLines();
</script>
)";

// The last run whose text was written, to leave out text drawn twice in one place and to see gaps.
struct WrittenRun {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::u16string text;
    std::int32_t fontWidth = 0;
    std::int32_t fontHeight = 0;
};

std::u16string_view textOf(const TextRun& run) {
    if (!run.text || run.length < 1)
        return {};
    return {reinterpret_cast<const char16_t*>(run.text), std::size_t(run.length)};
}

// The run's text up to its first zero unit.
std::u16string_view untilZero(std::u16string_view text) {
    return text.substr(0, std::min(text.find(u'\0'), text.size()));
}

// Typographic quotation marks of the Chinese code page as the plain ones, as they always were,
// escaped for the page.
std::optional<std::string_view> plainQuote(std::u16string_view text) {
    if (text.empty() || text[0] < 0x80)
        return std::nullopt;
    const std::string converted = wideToCodePage(text.substr(0, 1));
    if (converted.size() < 2)
        return std::nullopt;
    const unsigned mark =
        unsigned(static_cast<unsigned char>(converted[0])) << 8 | static_cast<unsigned char>(converted[1]);
    if (mark == 0xA1A7 || mark == 0xA1A8 || mark == 0xA1B0 || mark == 0xA1B1)
        return "&quot;";
    if (mark == 0xA1AE || mark == 0xA1AF)
        return "'";
    return std::nullopt;
}

// The run's text for the page: in the code page, escaped, and every character the code page lacks
// as a numeric character reference.
std::string runText(std::u16string_view text) {
    return pageAttribute(wideToUtf8(text));
}

// What writing a run did.
enum class Written {
    Nothing,      // the glyph was drawn twice in one place
    Text,         // the run's text
    BlankAndText, // a blank for the wide gap before the run, then its text
};

class TextWriter {
  public:
    // gapAllowance: pixels of a gap that are taken as rounding, not as a word space.
    TextWriter(std::string& out, bool checkSpaces, double gapAllowance)
        : m_out(out), m_checkSpaces(checkSpaces), m_gapAllowance(gapAllowance) {}

    Written write(const TextRun& run, std::u16string_view text) {
        if (run.x == m_previous.x && run.y == m_previous.y && text == m_previous.text)
            return Written::Nothing; // the same glyph drawn again to look bold
        const std::int64_t gap = std::int64_t(run.x) - (std::int64_t(m_previous.x) + m_previous.fontWidth);
        const bool wide =
            m_previous.fontHeight != 0 && m_previous.fontHeight * 0.15 < double(gap) - m_gapAllowance;
        m_previous = WrittenRun{run.x, run.y, std::u16string(text), run.fontWidth, run.fontHeight};

        const std::u16string_view written = untilZero(text);
        const std::optional<std::string_view> quote = plainQuote(written);
        const bool blank = m_checkSpaces && wide;
        if (blank)
            m_out += ' ';
        // A run is one glyph; should a PDF map a glyph to more text, none of it may become markup.
        if (quote)
            m_out += *quote;
        else if (!written.empty() && written[0] == u' ')
            m_out += ' ';
        else if (!written.empty() &&
                 (written[0] == u'"' || written[0] == u'&' || written[0] == u'<' || written[0] == u'>'))
            m_out += runText(written.substr(0, 1));
        else
            m_out += runText(written);
        return blank ? Written::BlankAndText : Written::Text;
    }

  private:
    std::string& m_out;
    bool m_checkSpaces;
    double m_gapAllowance;
    WrittenRun m_previous;
};

std::int64_t topOf(const TextRun& run) {
    return std::int64_t(run.y) - run.fontHeight + 2;
}

bool sameLine(const TextRun& current, const TextRun& next) {
    // Bold and italic words keep their style: a change of either starts a new block.
    const bool sameFont = next.fontHeight == current.fontHeight && next.color == current.color &&
                          (next.bold != 0) == (current.bold != 0) &&
                          (next.italic != 0) == (current.italic != 0) &&
                          std::string_view(next.faceName ? next.faceName : "") ==
                              std::string_view(current.faceName ? current.faceName : "");
    const std::int64_t rise = topOf(current) - topOf(next);
    return sameFont && (rise < 0 ? -rise : rise) < std::max(current.fontHeight, next.fontHeight) &&
           current.x < next.x;
}

// A run of another font that goes on a fitted block's line: a raised letter of a logo, a subscript,
// a word in another face. Its baseline lies within half the larger font height of the block's.
bool continuesLine(const TextRun& current, const TextRun& next) {
    const std::int64_t rise = std::int64_t(current.y) - next.y;
    return (rise < 0 ? -rise : rise) * 2 < std::max(current.fontHeight, next.fontHeight) &&
           current.x < next.x;
}

// Ideographs, kana, hangul and full-width forms: set on a grid of their own, apart from the
// proportional letters around them.
bool isWideCharacter(const TextRun& run) {
    if (!run.text || run.length < 1)
        return false;
    const char16_t c = char16_t(run.text[0]);
    return (c >= 0x1100 && c < 0x1200) || (c >= 0x2E80 && c < 0xA000) || (c >= 0xAC00 && c < 0xD7B0) ||
           (c >= 0xF900 && c < 0xFB00) || (c >= 0xFE30 && c < 0xFE50) || (c >= 0xFF00 && c < 0xFFF0);
}

// Where a block's text starts a new part that is fitted on its own: after a wide gap (the words of
// a justified line), between wide characters and letters, and where wide characters change their
// advance (punctuation set at half width).
bool startsPart(const TextRun& previous, const TextRun& current) {
    const bool wide = isWideCharacter(current);
    if (wide != isWideCharacter(previous))
        return true;
    return wide && std::abs(std::int64_t(current.fontWidth) - previous.fontWidth) > 1;
}

// Arabic and Hebrew letters and marks, which a PDF draws from left to right in the order they are
// seen and a page must hold in the order they are read. Arabic digits are not among them: numbers
// run from left to right in right-to-left text too.
bool isRightToLeft(const TextRun& run) {
    if (!run.text || run.length < 1)
        return false;
    const char16_t c = char16_t(run.text[0]);
    if ((c >= 0x0660 && c < 0x066A) || (c >= 0x06F0 && c < 0x06FA))
        return false;
    return (c >= 0x0590 && c < 0x0900) || (c >= 0xFB1D && c < 0xFE00) || (c >= 0xFE70 && c < 0xFF00);
}

// A Latin letter, which some Arabic fonts give for glyphs of their own in the middle of a word.
bool isLatinLetter(const TextRun& run) {
    if (!run.text || run.length < 1)
        return false;
    const char16_t c = char16_t(run.text[0]);
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The bytes one written run took in a block's text, a blank before it apart, and the run's class.
struct WrittenUnit {
    std::size_t begin;
    std::size_t end;
    bool blank;
    bool rightToLeft;
    int fontClass;
    bool latinLetter = false;
};

// True when unit k, a Latin letter, stands inside a right-to-left word: letters of either kind
// follow it without a blank up to a right-to-left one.
bool insideRightToLeftWord(const std::vector<WrittenUnit>& units, std::size_t k) {
    if (k == 0 || units[k - 1].blank)
        return false;
    for (std::size_t j = k; j < units.size() && !units[j].blank && units[j].fontClass == units[k].fontClass;
         ++j) {
        if (units[j].rightToLeft)
            return true;
        if (!units[j].latinLetter)
            return false;
    }
    return false;
}

// A part of a block's text: where it begins in the block's text, the x its first run has, its
// class, how far its baseline lies above the block's, and where its last glyph ends.
struct TextPart {
    std::size_t begin;
    std::int64_t x;
    int fontClass;
    std::int64_t rise;
    std::int64_t glyphsEnd = 0;
};

// Puts each stretch of right-to-left letters (with the blanks between them) of a block's text into
// reading order; the browser then shows it from right to left as the PDF does. Such a stretch is
// fitted as one part: part starts inside it are dropped.
void readingOrder(std::string& text, const std::vector<WrittenUnit>& units, std::vector<TextPart>& parts) {
    for (std::size_t first = 0; first < units.size();) {
        if (units[first].blank || !units[first].rightToLeft) {
            ++first;
            continue;
        }
        // The stretch ends with its last right-to-left letter: blanks at its end stay where they are.
        std::size_t last = first;
        for (std::size_t k = first + 1; k < units.size() && units[k].fontClass == units[first].fontClass;
             ++k) {
            if (units[k].rightToLeft)
                last = k;
            else if (!units[k].blank && !(units[k].latinLetter && insideRightToLeftWord(units, k)))
                break;
        }
        const std::size_t begin = units[first].begin;
        const std::size_t end = units[last].end;
        std::string reversed;
        for (std::size_t k = last + 1; k-- > first;)
            reversed.append(text, units[k].begin, units[k].end - units[k].begin);
        text.replace(begin, end - begin, reversed);
        std::erase_if(parts, [&](const TextPart& part) { return part.begin > begin && part.begin < end; });
        first = last + 1;
    }
}

// A block's text as parts that each take exactly the width up to the next part's start, so that
// every part begins where its runs do in the PDF; the page's script fits the letters in each. Parts
// of one class and baseline share a span of that class.
std::string fittedParts(const std::string& text, const std::vector<TextPart>& parts, std::int64_t end) {
    std::string out;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const bool opens =
            k == 0 || parts[k].fontClass != parts[k - 1].fontClass || parts[k].rise != parts[k - 1].rise;
        if (opens && k != 0)
            out += "</span>";
        if (opens && parts[k].rise != 0)
            out += format("<span class=\"ft%d\" style=\"vertical-align:%lldpx\">", parts[k].fontClass,
                          (long long)parts[k].rise);
        else if (opens)
            out += format("<span class=\"ft%d\">", parts[k].fontClass);
        const bool last = k + 1 == parts.size();
        const std::size_t stop = last ? text.size() : parts[k + 1].begin;
        const std::int64_t width = std::max<std::int64_t>((last ? end : parts[k + 1].x) - parts[k].x, 0);
        const std::string_view partText =
            std::string_view(text).substr(parts[k].begin, stop - parts[k].begin);
        // Before a gap the letters end earlier than the part: the script fits them to their own width.
        if (partText.ends_with(' '))
            out +=
                format("<span class=\"fit\" style=\"width:%lldpx\" data-letters=\"%lld\">", (long long)width,
                       (long long)std::max<std::int64_t>(parts[k].glyphsEnd - parts[k].x, 0));
        else
            out += format("<span class=\"fit\" style=\"width:%lldpx\">", (long long)width);
        out += partText;
        out += "</span>";
    }
    return out + "</span>";
}

// A run's x is rounded and its advance cut to whole pixels, so the gap measured between two letters
// of a word comes out up to a pixel and a half wider than it is. Half a pixel of every gap is taken
// as that rounding: on real documents that mends most words split by a blank, where a whole pixel
// already hides narrow word spaces.
constexpr double kRoundedGap = 0.5;

// One horizontal text run of the page as the writer takes it, with the text it stands for.
struct PageRun {
    const TextRun* run;
    std::u16string text;
};

// An accent drawn over the letter before or after it in the page's order: the centre of the accent
// lies over the letter.
bool accentsLetter(const TextRun& accent, const TextRun& letter) {
    if (letter.angle != 0 || letter.length != 1 || letter.fontHeight != accent.fontHeight)
        return false;
    const double centre = accent.x + accent.fontWidth / 2.0;
    return centre >= letter.x - 1 && centre <= double(letter.x) + letter.fontWidth + 1;
}

// The text runs of the page in order. With forReaders, the text is what a reader searches for and
// copies: an accent drawn as a glyph of its own over a letter (TeX's way) becomes part of that
// letter's one character, and Kangxi radicals standing for ideographs become the ideographs.
// The text of a letter with a mark drawn over it: the composed character where there is one, else,
// for a mark that is a combining character itself (Arabic and Hebrew vowel signs), the letter's
// text followed by the mark; nothing for a spacing accent over anything but a letter it composes with.
std::optional<std::u16string> withMark(std::u16string_view letter, char16_t drawn, char16_t mark) {
    if (letter.size() == 1)
        if (const char16_t composed = ComposeAccent(letter[0], mark))
            return std::u16string(1, composed);
    if (drawn != mark || letter.empty())
        return std::nullopt;
    return std::u16string(letter) + mark;
}

std::vector<PageRun> pageRuns(const PageObject& page, bool forReaders) {
    std::vector<PageRun> runs;
    std::vector<bool> joined(std::size_t(page.elementCount), false);
    for (std::int32_t i = 0; i < page.elementCount; ++i) {
        const TextRun& run = *page.elements[i]->text;
        if (joined[std::size_t(i)])
            continue;
        runs.push_back({&run, std::u16string(textOf(run))});
        if (forReaders)
            for (char16_t& c : runs.back().text)
                c = UnifiedIdeograph(c);
        const char16_t drawn = run.length == 1 ? char16_t(run.text[0]) : 0;
        const char16_t mark = forReaders && run.angle == 0 ? CombiningAccent(drawn) : 0;
        if (mark == 0)
            continue;
        // TeX draws the accent first, then its letter; other producers the other way round.
        if (i + 1 < page.elementCount && !joined[std::size_t(i) + 1]) {
            const TextRun& letter = *page.elements[i + 1]->text;
            if (accentsLetter(run, letter)) {
                if (auto text = withMark(textOf(letter), drawn, mark)) {
                    runs.back() = {&letter, std::move(*text)};
                    joined[std::size_t(i) + 1] = true;
                    continue;
                }
            }
        }
        if (runs.size() >= 2 && accentsLetter(run, *runs[runs.size() - 2].run)) {
            PageRun& before = runs[runs.size() - 2];
            if (auto text = withMark(before.text, drawn, mark)) {
                before.text = std::move(*text);
                runs.pop_back();
            }
        }
    }
    return runs;
}

} // namespace

// Runs of one font that follow each other on a line, each at most charSpaces pixels further right,
// share one positioned block in the class of the first. With fitWidths the block also carries the
// width its runs cover in the PDF, from the first run's start to the last run's advance, and its
// text is cut into parts placed where the PDF has them; the rounding of the advances is then not taken
// for a word space, and accents join their letters.
void AppendTextBlocks(TextFileWriter& file, const PageObject& page, const FontClassTable& fontClasses,
                      std::int64_t pageTop, bool checkSpaces, int charSpaces, bool fitWidths) {
    const std::vector<PageRun> runs = pageRuns(page, fitWidths);
    std::string& out = file.text();
    std::string line;
    std::vector<TextPart> parts;
    std::vector<WrittenUnit> units;
    TextWriter writer(line, checkSpaces, fitWidths ? kRoundedGap : 0.0);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TextRun* first = runs[i].run;
        const int fontClass = FindFontClass(fontClasses, *first);
        if (first->angle != 0 || fontClass < 0)
            continue;
        const TextRun* current = first;
        const TextRun* lastWritten = nullptr;
        line.clear();
        parts.clear();
        units.clear();
        int currentClass = fontClass;
        for (;;) {
            const std::size_t before = line.size();
            const Written written = writer.write(*current, runs[i].text);
            if (written != Written::Nothing) {
                const std::size_t textBegin = before + (written == Written::BlankAndText ? 1 : 0);
                if (textBegin != before)
                    units.push_back({before, textBegin, true, false, currentClass});
                // A space glyph between right-to-left words belongs to their stretch like a blank.
                const bool space = line.compare(textBegin, std::string::npos, " ") == 0;
                units.push_back({textBegin, line.size(), space, isRightToLeft(*current), currentClass,
                                 isLatinLetter(*current)});
            }
            if (fitWidths && written != Written::Nothing) {
                const bool blank = written == Written::BlankAndText;
                const std::int64_t rise = std::int64_t(first->y) - current->y;
                if (!lastWritten) {
                    if (blank) {
                        line.erase(0, 1); // a fitted block starts with its first glyph
                        units.clear();
                        units.push_back({0, line.size(), false, isRightToLeft(*current), currentClass,
                                         isLatinLetter(*current)});
                    }
                    parts.push_back({0, current->x, currentClass, 0});
                } else if (blank || startsPart(*lastWritten, *current) ||
                           currentClass != parts.back().fontClass || rise != parts.back().rise) {
                    parts.push_back({before + (blank ? 1 : 0), current->x, currentClass, rise});
                }
                parts.back().glyphsEnd = std::int64_t(current->x) + current->fontWidth;
                lastWritten = current;
            }
            if (charSpaces == 0 || i + 1 >= runs.size())
                break;
            const TextRun* next = runs[i + 1].run;
            const std::int64_t step = std::int64_t(next->x) - current->x;
            const int nextClass = FindFontClass(fontClasses, *next);
            if (next->angle != 0 || nextClass < 0 || step <= 0 || step > charSpaces ||
                !(sameLine(*current, *next) || (fitWidths && continuesLine(*current, *next))))
                break;
            currentClass = nextClass;
            ++i;
            current = next;
        }
        readingOrder(line, units, parts);
        const long long top = pageTop + topOf(*first);
        const std::int64_t end = std::int64_t(current->x) + current->fontWidth;
        const long long width = end - first->x;
        if (fitWidths && width > 0 && !parts.empty()) {
            out += format("<div style=\"position:absolute;top:%lld;left:%d;width:%lldpx\"><nobr>", top,
                          first->x, width);
            out += fittedParts(line, parts, end);
            out += "</nobr></div>\n";
        } else {
            out += format("<div style=\"position:absolute;top:%lld;left:%d\"><nobr><span class=\"ft%d\">",
                          top, first->x, fontClass);
            out += line;
            out += "</span></nobr></div>\n";
        }
        file.spill();
    }
}

std::string_view FitScript() {
    return kFitScript;
}

} // namespace quillon
