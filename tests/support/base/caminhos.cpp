#include "support/base/caminhos.h"
