#pragma once

// The file layouts of the municipal service-tax systems. None of these shows a message or opens a transaction, and
// each leaves a row that is there as it is.

#include "frame/frame.h"

struct VersaoISS {
  int codigo;
  int sistema;
  int versao;
  std::string_view descricao;
};

/// A field's place in a layout version, and the kinds of entry that have it.
struct CampoVersaoISS {
  int ordem;
  int campo;
  int tamanho;
  std::string_view lancaEntrada = "1";
  std::string_view lancaSaida = "1";
  std::string_view lancaEntradaRetida = "1";
};

/// A value that a field may take.
struct ValorCampoISS {
  int campo;
  std::string_view tipo;
  std::string_view descricao;
  std::string_view valor;
};

void InserirSistemaISS(TnDMConvBase& dm, int codigo, std::string_view descricao);
void InserirVersaoISS(TnDMConvBase& dm, const VersaoISS& versao);
void InserirCamposVersaoISS(TnDMConvBase& dm, int versao, std::span<const CampoVersaoISS> campos);
void InserirValoresISS(TnDMConvBase& dm, int versao, std::span<const ValorCampoISS> valores);
/// The values that a release inserts for one layout version.
struct ValoresVersaoISS {
  int versao;
  std::span<const ValorCampoISS> valores;
};
/// Stops, with the words of `InserirValoresISS`, where the codes of the values that it would insert now have no room in
/// CAMPOVALORESISS: a release asks it before its first change, with every version whose values its steps insert, since
/// each version's codes follow those of the version inserted before it.
void ConferirValoresISS(TnDMConvBase& dm, std::span<const ValoresVersaoISS> versoes);
