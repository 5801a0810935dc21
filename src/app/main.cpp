// quillon: converts PDF files into browsable HTML sites, with its window or unattended.
#include "app/converter_app.h"

int main(int argc, char** argv) {
    quillon::CConverterApp app(argc, argv);
    return app.InitInstance();
}
