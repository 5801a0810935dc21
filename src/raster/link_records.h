// Links of a displayed page as the rest of the system sees them: a rectangle in page pixels and a
// text naming the target.
#pragma once

#include "raster/named_destination.h"

#include <Annot.h>
#include <Catalog.h>
#include <Link.h>

#include <optional>
#include <string>

namespace quillon {

struct PageLinkRecord {
    int left = 0;   // the smaller x
    int right = 0;  // the larger x
    int top = 0;    // the smaller y (y grows downwards)
    int bottom = 0; // the larger y
    std::string target;

    friend bool operator==(const PageLinkRecord&, const PageLinkRecord&) = default;
};

// "actionGoTo:<page>", "actionGoToR:<file>", "<file>" (another document's named destination),
// "actionLaunch:<file>", "actionURI:<uri>", or empty for a named destination this document lacks.
// None for other actions and actions without their target. Named destinations are looked up
// through names, which remembers them for the next links of the same document.
std::optional<std::string> linkTarget(const LinkAction* action, Catalog& catalog,
                                      NamedDestinationPages& names);

// The width of the link's border as its /Border array gives it, 0 without one.
double linkBorderWidth(const AnnotLink& link);

} // namespace quillon
