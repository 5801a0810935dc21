// Looking up a named destination of a document, in the /Dests dictionary and in the name tree.
#pragma once

#include <Catalog.h>
#include <Link.h>
#include <goo/GooString.h>

#include <memory>

namespace quillon {

// The destination the name stands for, or null when the document has none of that name.
std::unique_ptr<LinkDest> findNamedDestination(Catalog& catalog, const GooString& name);

} // namespace quillon
