/*
 * The test's PDF is written to a temp folder, opened and started on the device; record and paint
 * both display pages through displayPageWithLinks, and the current page object decides whether
 * output goes into a new page object or onto the page bitmap.
 */
#include "rendered_page.h"

#include "raster/page_display.h"

#include <gtest/gtest.h>

namespace quillon::test {

RenderedDocument::RenderedDocument(const std::string& pdf, const std::string& maskFolder) {
    writeFile(m_dir.file("fixture.pdf"), pdf);
    m_doc = std::make_unique<PDFDoc>(std::make_unique<GooString>(m_dir.file("fixture.pdf")));
    EXPECT_TRUE(m_doc->isOk());
    // Without a mask folder, mask file names start with tmp inside the temp folder.
    m_device = std::make_unique<PageOutputDev>(maskFolder.empty() ? m_dir.file("tmp") : maskFolder);
    m_device->startDoc(m_doc->getXRef());
}

RenderedDocument::~RenderedDocument() {
    // The current page object is cleared before the recorded pages are freed, so none of them is
    // still current when destroyed.
    SetCurrentPageObject(nullptr);
    for (PageObject* page : m_pages)
        DestroyPageObject(page);
}

const PageObject& RenderedDocument::record(int page, int dpi) {
    PageObject* object = NewPageObject();
    m_pages.push_back(object);
    SetCurrentPageObject(object);
    m_device->clearLinks();
    displayPageWithLinks(*m_doc, *m_device, page, dpi);
    SetCurrentPageObject(nullptr);
    object->width = m_device->pageWidth();
    object->height = m_device->pageHeight();
    return *object;
}

void RenderedDocument::paint(int page, int dpi) {
    SetCurrentPageObject(nullptr);
    displayPageWithLinks(*m_doc, *m_device, page, dpi);
}

std::vector<const PageElement*> elementsOf(const PageObject& page, int kind) {
    std::vector<const PageElement*> out;
    for (int i = 0; i < page.elementCount; ++i)
        if (page.elements[i]->kind == kind)
            out.push_back(page.elements[i]);
    return out;
}

} // namespace quillon::test
