// The shared library holds no code of its own: it is made of the layers linked whole, so that
// every function of quillon.h is exported from it.
#include "quillon/quillon.h"
