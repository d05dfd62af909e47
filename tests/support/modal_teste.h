#pragma once
// Answering a modal window the code under test opens with exec(): `aoAbrir`, with the other
// window handlers of the test support.

#include "support/janelas_teste.h"
