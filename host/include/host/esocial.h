#pragma once

// The code lists of eSocial transactions.

#include "host/code_lists.h"

/// The events in the order of their codes. A member's description is what `EVENTO` columns hold: "S-2240".
enum class TneSocialEvento {
  Nenhum,
  S1000,
  S1005,
  S1010,
  S1020,
  S1030,
  S1035,
  S1040,
  S1050,
  S1060,
  S1070,
  S1080,
  S1200,
  S1202,
  S1207,
  S1210,
  S1250,
  S1260,
  S1270,
  S1280,
  S1295,
  S1298,
  S1299,
  S1300,
  S2100,
  S2190,
  S2200,
  S2205,
  S2206,
  S2210,
  S2220,
  S2230,
  S2240,
  S2241,
  S2250,
  S2260,
  S2298,
  S2299,
  S2300,
  S2306,
  S2399,
  S2400,
  S2500,
  S2501,
  S3000,
  S3500,
  S4000,
  S5001,
  S5002,
  S5003,
  S5011,
  S5012,
  S5013,
  S5501,
};
template <>
std::vector<TnMembro> TnEnumTipo<TneSocialEvento>::Membros();
using TnEsocialEventoEnum = TnEnumTipo<TneSocialEvento>;

/// The states of a transaction, known by ordinal, which is also the code that `ESOCIALTRANSACAO.STATUS` holds.
enum class TneSocialStatusTransacao {};
template <>
std::vector<TnMembro> TnEnumTipo<TneSocialStatusTransacao>::Membros();
using TneSocialStatusTransacaoEnum = TnEnumTipo<TneSocialStatusTransacao>;
