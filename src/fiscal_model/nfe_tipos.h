#pragma once
// What the document model's fields are made of: the coded-field enumerations of the conversions
// and the fiscal date-time value.

#include "fiscal_model/conversao_cst.h"
#include "fiscal_model/conversao_nfe.h"
#include "fiscal_model/conversao_pagamento.h"
#include "fiscal_model/conversao_pcn.h"
#include "fiscal_model/conversao_sat.h"
#include "fiscal_model/data_hora.h"
