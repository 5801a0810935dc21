// Page objects written out as text, one line per element, for tests and for hunting faults in
// what a page recorded.
#pragma once

#include "quillon/quillon.h"

#include <string>

namespace quillon {

// "page <width>x<height> <pageNumber>/<pageCount> zoom <zoom>" followed by one line per element:
//   text <x> <y> angle <angle> face "<face>" size <fontWidth>x<fontHeight> bold <b> italic <i> color <rrggbb>
//   "<utf-8>" image <x> <y> <width>x<height> from <w>x<h>x<bits> color <rrggbb> [run "<utf-8>"] line <x1>
//   <y1> <x2> <y2> width <width> color <rrggbb> style <penStyle> polygon rule <fillRule> color <rrggbb>
//   points <x>,<y> ... clip none | clip <left>,<top>,<right>,<bottom> ...
// Colours are written as red, green, blue in hexadecimal. Every line ends with a line feed.
std::string DescribePageObject(const PageObject& page);

} // namespace quillon
