// Target texts of link actions. File names and URIs are passed on as the link holds them: whoever
// writes them into a page escapes them there.
#include "raster/link_records.h"

#include "raster/named_destination.h"

namespace quillon {

namespace {

// A page reference that is no page of this document gives 0.
std::string pageTarget(int page) {
    return "actionGoTo:" + std::to_string(page);
}

std::optional<std::string> goToTarget(const LinkGoTo& goTo, Catalog& catalog, NamedDestinationPages& names) {
    if (const LinkDest* dest = goTo.getDest())
        return pageTarget(destinationPage(*dest, catalog));
    if (const GooString* name = goTo.getNamedDest()) {
        if (const auto page = names.pageOf(catalog, *name))
            return pageTarget(*page);
        return std::string();
    }
    return std::nullopt;
}

std::optional<std::string> goToRTarget(const LinkGoToR& goToR) {
    const GooString* file = goToR.getFileName();
    if (!file)
        return std::nullopt;
    if (goToR.getDest())
        return "actionGoToR:" + file->toStr();
    if (goToR.getNamedDest())
        return file->toStr();
    return std::nullopt;
}

} // namespace

std::optional<std::string> linkTarget(const LinkAction* action, Catalog& catalog,
                                      NamedDestinationPages& names) {
    if (!action)
        return std::nullopt;
    switch (action->getKind()) {
    case actionGoTo:
        return goToTarget(*static_cast<const LinkGoTo*>(action), catalog, names);
    case actionGoToR:
        return goToRTarget(*static_cast<const LinkGoToR*>(action));
    case actionLaunch: {
        const GooString* file = static_cast<const LinkLaunch*>(action)->getFileName();
        return file ? std::optional("actionLaunch:" + file->toStr()) : std::nullopt;
    }
    case actionURI:
        return "actionURI:" + static_cast<const LinkURI*>(action)->getURI();
    default:
        return std::nullopt;
    }
}

// Only a /Border array counts: a link without one has no border, whatever the engine's default.
double linkBorderWidth(const AnnotLink& link) {
    const AnnotBorder* border = link.getBorder();
    if (!border || border->getType() != AnnotBorder::typeArray)
        return 0;
    return border->getWidth();
}

} // namespace quillon
