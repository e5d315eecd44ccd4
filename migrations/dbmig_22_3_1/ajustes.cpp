// The steps of Rio Grande do Sul date the same rows in turn, and a row keeps the last date that reaches it.

#include "frame/fim_de_ajustes.h"
#include "passos.h"

void EncerrarAjustesDF(TnDMConvBase& dm) {
  constexpr FimDeAjuste ajustes[]{
      {104235, {}, 2021y / 6 / 30, "DF000007"}, {104465, {}, 2021y / 6 / 30, "DF000008"},
      {104590, {}, 2021y / 6 / 30, "DF000009"}, {104715, {}, 2021y / 6 / 30, "DF000010"},
      {104350, {}, 2021y / 6 / 30, "DF000011"}, {104245, {}, 2021y / 6 / 30, "DF000012"},
      {104475, {}, 2021y / 6 / 30, "DF000013"}, {104600, {}, 2021y / 6 / 30, "DF000014"},
      {104725, {}, 2021y / 6 / 30, "DF000015"}, {104360, {}, 2021y / 6 / 30, "DF000016"},
      {104225, {}, 2021y / 6 / 30, "DF000017"}, {104455, {}, 2021y / 6 / 30, "DF000018"},
      {104580, {}, 2021y / 6 / 30, "DF000019"}, {104705, {}, 2021y / 6 / 30, "DF000020"},
      {104340, {}, 2021y / 6 / 30, "DF000021"}, {104230, {}, 2021y / 6 / 30, "DF000022"},
      {104460, {}, 2021y / 6 / 30, "DF000023"}, {104585, {}, 2021y / 6 / 30, "DF000024"},
      {104710, {}, 2021y / 6 / 30, "DF000025"}, {104345, {}, 2021y / 6 / 30, "DF000026"},
      {104295, {}, 2021y / 6 / 30, "DF000027"}, {104570, {}, 2021y / 6 / 30, "DF000028"},
      {104650, {}, 2021y / 6 / 30, "DF000029"}, {104775, {}, 2021y / 6 / 30, "DF000030"},
      {104410, {}, 2021y / 6 / 30, "DF000031"}, {104310, {}, 2021y / 6 / 30, "DF000032"},
      {104665, {}, 2021y / 6 / 30, "DF000033"}, {104790, {}, 2021y / 6 / 30, "DF000034"},
      {104425, {}, 2021y / 6 / 30, "DF000035"},
  };

  EncerrarAjustes(dm, ajustes);
}

void EncerrarOperacoesRS(TnDMConvBase& dm) {
  constexpr FimDeAjuste ajustes[]{
      {18338, {}, 2020y / 4 / 30},  {18342, {}, 2020y / 4 / 30}, {18991, {}, 2020y / 4 / 30},
      {18172, {}, 2025y / 12 / 31}, {18177, {}, 2024y / 4 / 30},
  };

  EncerrarAjustes(dm, ajustes, "Alterando Data Fim da Operação %s...");
}

void DatarTerceiroAjusteRS(TnDMConvBase& dm) {
  constexpr FimDeAjuste ajustes[]{
      {18338, {3, 7}, SemDataFinal},    {18342, {3, 7}, SemDataFinal},   {18991, {3, 7}, SemDataFinal},
      {18172, {3, 7}, 2025y / 12 / 31}, {18177, {3, 7}, 2024y / 4 / 30},
  };

  EncerrarAjustes(dm, ajustes, "Alterando Data Fim da Operação %s...");
}

void DatarAjustesPorSequenciaRS(TnDMConvBase& dm) {
  constexpr FimDeAjuste ajustes[]{
      {18338, {1, 1}, 2016y / 6 / 30, "99999903"}, {18338, {2, 6}, 2016y / 6 / 30, "99999903"},
      {18338, {3, 7}, SemDataFinal, "52403"},      {18342, {1, 1}, 2016y / 6 / 30, "99999907"},
      {18342, {2, 6}, 2016y / 6 / 30, "99999907"}, {18342, {3, 7}, SemDataFinal, "52407"},
      {18991, {2, 7}, SemDataFinal, "52447"},
  };

  EncerrarAjustes(dm, ajustes);
}
