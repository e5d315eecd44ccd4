/*
 * Supplies the enumeration template's payment guide members, pairing numbers 0 (none) to 5 with
 * Portuguese labels.
 */
#include "host/payment_guides.h"

template <>
std::vector<TnMembro> TnEnumTipo<TnTipoGuia>::Membros() {
  return {{0, "Nenhuma"}, {1, "GPS"}, {2, "DARF"}, {3, "FGTS"}, {4, "Contribuição Sindical"}, {5, "DAE"}};
}
