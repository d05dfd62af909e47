#pragma once
// The engine's own words for a failed call of the Firebird client library.

#include <QString>

#include <ibase.h>

// Every message of the status vector, joined by blanks.
QString Texto_Status_Firebird(const ISC_STATUS *status);
