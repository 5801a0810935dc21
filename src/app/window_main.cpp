// quillon-window: the quillon program with its window, started by the quillon command when a
// window is wanted.
#include "app/converter_app.h"

int main(int argc, char** argv) {
    quillon::CConverterApp app(argc, argv);
    return app.InitInstance();
}
