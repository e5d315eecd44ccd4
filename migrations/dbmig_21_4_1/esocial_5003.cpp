/*
 * Extends the stored S-5003 return with new detail tables and with extra columns on the tables it
 * already has. Every new table goes through CriarTabelaRetorno, which takes the event number, the
 * table, its foreign key, the data columns and the sequence columns that place a row in the
 * hierarchy. The functions share no state, and their order is set by the caller. The added columns
 * are neither mandatory nor filled, so returns stored earlier carry no value in them.
 */
#include "frame/retornos_esocial.h"
#include "passos.h"

void CriarTabelaRetornoSucessaoVinculo(TnDMConvBase& dm) {
  CriarTabelaRetorno(dm, 5003, "ESOCIALRET5003SUCESSAOVINC", "FKSUCESSAOVINCESOCIALRET5003",
                     {
                         {"TPINSC", Smallint},
                         {"NRINSC", Varchar(14)},
                         {"MATRICANT", Varchar(30)},
                         {"DTADM", Date},
                     },
                     {"SEQESTABLOT", "SEQINFOTRABFGTS"});
}

// SEQINFOTRABFGTS is passed first here, while the other tables in this file start with
// SEQESTABLOT, so the lists are not interchangeable.
void CriarTabelaRetornoProcessoJudicial(TnDMConvBase& dm) {
  CriarTabelaRetorno(dm, 5003, "ESOCIALRET5003PROCCS", "FKESOCIALRET5003PROCCS", {{"NRPROCJUD", Varchar(20)}},
                     {"SEQINFOTRABFGTS", "SEQESTABLOT"});
}

void CriarTabelaRetornoProcessoFGTSApuracao(TnDMConvBase& dm) {
  CriarTabelaRetorno(dm, 5003, "ESOCIALRET5003IDEPROCFGTSAP", "FKESOCIALRET5003IDEPROCFGTSAP",
                     {{"NRPROC", Varchar(20)}},
                     {"SEQESTABLOT", "SEQINFOTRABFGTS", "SEQBASEPERAPUR", "SEQDETRUBRSUSPBASEPERAPUR"});
}

void CriarCamposTrabalhadorFGTS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo CATEGORIG na Tabela ESOCIALRET5003INFOTRABFGTS...");
  dm.CriarCampo("ESOCIALRET5003INFOTRABFGTS", "CATEGORIG", Smallint, {.position = 13});
  dm.IncProgresso("Criando Campo REMUMSUC na Tabela ESOCIALRET5003INFOTRABFGTS...");
  dm.CriarCampo("ESOCIALRET5003INFOTRABFGTS", "REMUMSUC", Char(1), {.position = 15});
  dm.IncProgresso("Criando Campo TPREGTRAB na Tabela ESOCIALRET5003INFOTRABFGTS...");
  // Created last but placed at 14, between CATEGORIG at 13 and REMUMSUC at 15: the order of
  // creation is not the order of the columns.
  dm.CriarCampo("ESOCIALRET5003INFOTRABFGTS", "TPREGTRAB", Smallint, {.position = 14});
}

// The previous-period counterpart of ESOCIALRET5003IDEPROCFGTSAP. It has five sequence columns
// instead of four, because the previous-period bases sit one level deeper, under
// SEQINFOBASEPERANTE.
void CriarTabelaRetornoProcessoFGTSAnterior(TnDMConvBase& dm) {
  CriarTabelaRetorno(
      dm, 5003, "ESOCIALRET5003IDEPROCFGTS", "FKESOCIALRET5003IDEPROCFGTS", {{"NRPROC", Varchar(20)}},
      {"SEQESTABLOT", "SEQINFOTRABFGTS", "SEQINFOBASEPERANTE", "SEQBASEPERANTE", "SEQDETRUBRSUSPBASEPERANTE"});
}

void CriarCampoApuracao5003(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo INDAPURACAO da Tabela ESOCIALEVENTORETORNO5003...");
  dm.CriarCampo("ESOCIALEVENTORETORNO5003", "INDAPURACAO", Smallint, {.position = 5});
}

void CriarCamposBaseApuracao5003(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo INDINCID da Tabela ESOCIALRET5003BASEPERAPUR...");
  // Integer here, whereas the column of the same name in ESOCIALRET5013BASEPERAPUR is Smallint.
  dm.CriarCampo("ESOCIALRET5003BASEPERAPUR", "INDINCID", Integer, {.position = 8});
  dm.IncProgresso("Criando Campo DPSFGTS da Tabela ESOCIALRET5003BASEPERAPUR...");
  dm.CriarCampo("ESOCIALRET5003BASEPERAPUR", "DPSFGTS", Numeric(14, 2), {.position = 9});
}

void CriarTabelaRetornoRubricaSuspensaApuracao(TnDMConvBase& dm) {
  CriarTabelaRetorno(dm, 5003, "ESOCIALRET5003DETRUBRSUSPAP", "FKDETRUBRSUSPAPESOCIALRET5003",
                     {
                         {"CODRUBR", Varchar(30)},
                         {"IDETABRUBR", Varchar(8)},
                         {"VRRUBR", Numeric(14, 2)},
                     },
                     {"SEQESTABLOT", "SEQINFOTRABFGTS", "SEQBASEPERAPUR"});
}

// Holds the same three data columns as the table for the current period, but needs
// SEQINFOBASEPERANTE as well to find its base.
void CriarTabelaRetornoRubricaSuspensaAnterior(TnDMConvBase& dm) {
  CriarTabelaRetorno(dm, 5003, "ESOCIALRET5003DETRUBRSUSPAE", "FKDETRUBRSUSPAEESOCIALRET5003",
                     {
                         {"CODRUBR", Varchar(30)},
                         {"IDETABRUBR", Varchar(8)},
                         {"VRRUBR", Numeric(14, 2)},
                     },
                     {"SEQESTABLOT", "SEQINFOTRABFGTS", "SEQINFOBASEPERANTE", "SEQBASEPERANTE"});
}

void CriarCamposBaseAnterior5003(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo INDINCIDE na Tabela ESOCIALRET5003BASEPERANTE...");
  // The previous-period columns end in E, so INDINCIDE and DPSFGTSE answer to INDINCID and DPSFGTS
  // in ESOCIALRET5003BASEPERAPUR.
  dm.CriarCampo("ESOCIALRET5003BASEPERANTE", "INDINCIDE", Integer, {.position = 9});
  dm.IncProgresso("Criando Campo DPSFGTSE na Tabela ESOCIALRET5003BASEPERANTE...");
  dm.CriarCampo("ESOCIALRET5003BASEPERANTE", "DPSFGTSE", Numeric(14, 2), {.position = 10});
}
