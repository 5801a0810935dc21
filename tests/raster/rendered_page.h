// Displays a page of a PDF written by a test on the document's own device, recording it into a
// page object or painting it on the page bitmap.
#pragma once

#include "raster/engine_params.h"
#include "raster/page_output_dev.h"
#include "support/pdf_pages.h"
#include "support/test_env.h"
#include "surface/page_object.h"

#include <PDFDoc.h>

#include <memory>
#include <string>
#include <vector>

namespace quillon::test {

class RenderedDocument {
  public:
    // pdf holds the whole file; maskFolder starts the names of mask files.
    explicit RenderedDocument(const std::string& pdf, const std::string& maskFolder = "");
    ~RenderedDocument();

    // Records page into a new page object (owned here) and returns it.
    const PageObject& record(int page, int dpi = 72);
    // Paints page on the page bitmap.
    void paint(int page, int dpi = 72);

    PageOutputDev& device() { return *m_device; }
    PDFDoc& document() { return *m_doc; }

  private:
    TempDir m_dir;
    EngineConfiguration m_engine{"config.lst"};
    std::unique_ptr<PDFDoc> m_doc;
    std::unique_ptr<PageOutputDev> m_device;
    std::vector<PageObject*> m_pages;
};

// The elements of one kind, in drawing order.
std::vector<const PageElement*> elementsOf(const PageObject& page, int kind);

} // namespace quillon::test
