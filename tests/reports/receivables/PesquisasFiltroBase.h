#pragma once
// The fixture registry of the filter window tests opened as the test's parameter: "DEMO" sees
// every region, "REGIONAL" only the north (instantiated for both in PesquisasFiltroTest.cpp).
#include "BaseFiltros.h"

#include <gtest/gtest.h>

class PesquisasFiltroBase : public ::testing::TestWithParam<const char*> {
protected:
    testsupport::BaseFiltros base{QLatin1String(GetParam())};
    bool Restrito() const { return QLatin1String(GetParam()) == QLatin1String("REGIONAL"); }
};
