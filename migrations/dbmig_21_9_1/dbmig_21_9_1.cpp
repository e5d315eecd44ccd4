// Release 21.9.1: the homologation job goes, one table holds the situations of accident reports, and two municipal
// service-tax systems get new layouts.

#include "passos.h"

namespace {

void ConverterJobs(TnDMConvBase& dm) {
  RemoverJobHomologacao(dm);
  MoverJobsImportacao(dm);
  RegistrarJobCreditosFederais(dm);
}

void ConverterFolha(TnDMConvBase& dm) {
  MoverCampoEPIEficaz(dm);
  CriarCamposTetoRemuneracao(dm);
  AtualizarDescricaoNatureza9932(dm);
  InserirMotivosAfastamento(dm);
  AlterarTipoDataHoraEtapa(dm);
  PreservarSituacoesForaDaLista(dm);
  RemoverTabelaSituacoesDoenca(dm);
  CriarTabelaSituacoesGeradoras(dm);
  RemoverTabelaSituacoesAcidente(dm);
}

void ConverterISS(TnDMConvBase& dm) {
  InserirVersaoGissonline(dm);
  InserirSistemaGIAP(dm);
}

void ConverterNFSe(TnDMConvBase& dm) { AlargarCamposLayoutNFSe(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.9.0.0", 4); }

void Converter(TnDMConvBase& dm) {
  RecusarSituacoesEEficacias(dm);
  ConferirValoresISSNovos(dm);
  ExecutarSequenciadores(dm, {ConverterJobs, ConverterFolha, ConverterISS, ConverterNFSe});
}
