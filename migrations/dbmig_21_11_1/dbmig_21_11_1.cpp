// Release 21.11.1: a table for the EFD-Reinf event R-2010, new codes for the hourly workers' 13th salary, and the debit
// sequence in the keys of the deferrals.

#include "frame/eventos_reinf.h"
#include "frame/frame.h"
#include "host/named_rows.h"
#include "host/notices.h"

namespace {

EventoReinf EventoR2010() {
  return {TneReinfEvento::R2010,
          "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOOUTEMP, COMPETENCIA, CODIGOESTAB",
          {
              {{"CODIGOOUTEMP", Smallint, NotNull}},
              {{"COMPETENCIA", Date, NotNull}},
              {{"CODIGOESTAB", Smallint, NotNull}},
          }};
}

void ConverterR2010(TnDMConvBase& dm) { ConverterEventoReinf(dm, EventoR2010()); }

void CriarCampoContadorTransferido(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo TRANSFERIDOOUSECUNDARIO na tabela CONTADOR...");
  dm.CriarCampo("CONTADOR", "TRANSFERIDOOUSECUNDARIO", Smallint,
                {.position = 44,
                 .notNull = true,
                 .fill = "UPDATE CONTADOR SET TRANSFERIDOOUSECUNDARIO = 0 WHERE TRANSFERIDOOUSECUNDARIO IS NULL"});
}

// Like every other event's, these rows now go with their transaction.
void RecriarChavesTransacaoReinf(TnDMConvBase& dm) {
  for (const char* tabela : {"ESOCIALDADOSR1000", "ESOCIALDADOSR2060"}) {
    const std::string chave = Format("FK%sTRANSACAO", tabela);
    dm.Reconectar(10, false);
    dm.IncProgresso(Format("Deletando constraint %s da tabela %s", chave, tabela));
    dm.DeletarCONSTRAINTS(tabela, chave);
    dm.IncProgresso(Format("Criando constraint %s da tabela %s", chave, tabela));
    CriarChaveEstrangeira(dm, tabela, chave, "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO", "ESOCIALTRANSACAO",
                          {.onDelete = Cascade});
  }
}

void RecodificarPagamento13Horista(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizar Nova Configuração Cálculo 13o. Horista, no Sindicato");
  EmTransacao(dm, [&] {
    dm.ExecutarSQL("UPDATE SINDCONVENCAO SET PAGAMENTO13SALHORISTA = 3 WHERE PAGAMENTO13SALHORISTA = 0",
                   {neKeyViolation});
    dm.ExecutarSQL("UPDATE SINDCONVENCAO SET PAGAMENTO13SALHORISTA = 2 WHERE PAGAMENTO13SALHORISTA = 1",
                   {neKeyViolation});
  });
}

void PreencherLimiteJobsSimultaneos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando quantidade de núcleos físicos...");
  // A service without a limit takes the least. A limit of 0, which would run nothing, is one that the user may have
  // typed meaning no limit at all: the services that held it are told.
  if (const RegistrosNomeados servicos = NomearRegistros("JOBCONFIGSERVICO", "QTDLIMITEJOBSSIMULTANEO = 0");
      !servicos.linhas.Vazio()) {
    Avisar(
        Format("JOBCONFIGSERVICO: o limite de jobs simultâneos de %d configuração(ões) do serviço de jobs era 0 "
               "e passou a ser 1%s; aumente-o onde o serviço deve executar mais jobs ao mesmo tempo.",
               servicos.linhas.Quantidade(), servicos.Texto()));
  }
  ExecutarEmTransacao(dm,
                      "UPDATE JOBCONFIGSERVICO SET QTDLIMITEJOBSSIMULTANEO = 1 "
                      "WHERE QTDLIMITEJOBSSIMULTANEO IS NULL OR QTDLIMITEJOBSSIMULTANEO = 0",
                      {neKeyViolation});
}

void IncluirSequenciaDebitoNasChaves(TnDMConvBase& dm) {
  const auto incluir = [&](const char* tabela, int posicao, std::string_view chave) {
    dm.Reconectar(10, false);
    dm.IncProgresso(Format("Deletando PK da tabela %s...", tabela));
    dm.DeletarPRIMARYKEY(tabela);
    dm.Reconectar(10, false);
    dm.IncProgresso(Format("Criando o campo SEQDEB na tabela %s...", tabela));
    dm.CriarCampo(tabela, "SEQDEB", Smallint,
                  {.position = posicao,
                   .notNull = true,
                   .fill = Format("UPDATE %s SET SEQDEB = 0 WHERE SEQDEB IS NULL", tabela)});
    dm.IncProgresso(Format("Criando PK da tabela %s...", tabela));
    dm.CriarPRIMARYKEY(tabela, chave);
  };

  incluir("TOTALEFDDIFERIDOPERANT", 4, "CODIGOEMPRESA, DATATOTAL, TIPOIMPOSTO, SEQDEB, SEQ");
  incluir("TOTALEFDDIFERIDOPERANTESTAB", 5, "CODIGOEMPRESA, CODIGOESTAB, DATATOTAL, TIPOIMPOSTO, SEQDEB, SEQ");
}

void ConverterReinf(TnDMConvBase& dm) {
  ConverterR2010(dm);
  CriarCampoContadorTransferido(dm);
  RecriarChavesTransacaoReinf(dm);
}

void ConverterFolha(TnDMConvBase& dm) { RecodificarPagamento13Horista(dm); }

void ConverterJobs(TnDMConvBase& dm) { PreencherLimiteJobsSimultaneos(dm); }

void ConverterDiferimento(TnDMConvBase& dm) { IncluirSequenciaDebitoNasChaves(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.11.0.0", 4); }

void Converter(TnDMConvBase& dm) {
  // Nothing before the EFD-Reinf move writes the store: a value that the move cannot carry stops the release before
  // anything is written.
  ConferirEventoReinf(dm, EventoR2010());
  ExecutarSequenciadores(dm, {ConverterReinf, ConverterFolha, ConverterJobs, ConverterDiferimento});
}
