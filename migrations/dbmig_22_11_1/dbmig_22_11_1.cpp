// Release 22.11.1: remuneration after dismissal in notice periods, the business-intelligence integration, and the
// option that blocks a host of another release.

#include "frame/frame.h"

namespace {

void CriarCamposRemuneracaoAvisoPrevio(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo REMUNAPOSDESLIG na tabela FUNCAVISOPREVIO...");
  dm.CriarCampo("FUNCAVISOPREVIO", "REMUNAPOSDESLIG", Smallint,
                {.position = 91,
                 .notNull = true,
                 .fill = "update FUNCAVISOPREVIO set REMUNAPOSDESLIG = 0 where REMUNAPOSDESLIG is null"});
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DTFIMREMUN na tabela FUNCAVISOPREVIO...");
  dm.CriarCampo("FUNCAVISOPREVIO", "DTFIMREMUN", Date, {.position = 92});
}

void CriarTabelaINTEGRACAOBI(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando a tabela INTEGRACAOBI...");
  CriarTabela(dm, "INTEGRACAOBI", "CODIGOEMPRESA, CODIGOESTAB",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"DATAULTIMASINCRONIZACAO", Timestamp, NotNull},
              });
}

void CriarCampoBLOQUEARACESSOVERSAODIFERENTE(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo BLOQUEARACESSOVERSAODIFERENTE na tabela OPCAOSISTEMA...");
  dm.CriarCampo("OPCAOSISTEMA", "BLOQUEARACESSOVERSAODIFERENTE", Char(1),
                {.fill = "UPDATE OPCAOSISTEMA SET BLOQUEARACESSOVERSAODIFERENTE = '0' "
                         "WHERE BLOQUEARACESSOVERSAODIFERENTE IS NULL"});
}

void ConverterFolha(TnDMConvBase& dm) { CriarCamposRemuneracaoAvisoPrevio(dm); }

void ConverterIntegracoes(TnDMConvBase& dm) { CriarTabelaINTEGRACAOBI(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.11.0.0", 4); }

void Converter(TnDMConvBase& dm) {
  ExecutarSequenciadores(dm, {ConverterFolha, ConverterIntegracoes, CriarCampoBLOQUEARACESSOVERSAODIFERENTE});
}
