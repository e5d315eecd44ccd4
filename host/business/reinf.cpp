#include "host/reinf.h"

template <>
std::vector<TnMembro> TnEnumTipo<TneReinfEvento>::Membros() {
  // The ordinals left blank are events that no release names.
  return {{0, ""},       {1, "R-1000"}, {2, ""},       {3, "R-1070"},  {4, "R-2060"},  {5, "R-2010"},  {6, "R-2050"},
          {7, "R-2030"}, {8, "R-2040"}, {9, "R-2020"}, {10, "R-2055"}, {11, "R-2098"}, {12, "R-2099"}, {13, ""},
          {14, ""},      {15, ""},      {16, ""},      {17, ""},       {18, "R-9000"}};
}
