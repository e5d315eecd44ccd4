#include "frame/dissidio_interno.h"
#include "host/named_rows.h"
#include "host/notices.h"
#include "passos.h"

namespace {

// The draft of wage differences, that 21.10.0 made calculation type 5.
constexpr std::string_view textoDiferencasSalariais = "Apuração Dif. Salariais - Rascunho do Cálculo";

// The text of calculation type 5; empty where there is none.
std::string TextoDoTipoCalculo5() {
  const TnClientDataSet tipo = ExecutarSQL("select DESCRTIPOCALC from TIPOCALCULO where CODIGOTIPOCALC = 5");
  if (tipo.IsEmpty()) return {};
  const Variant texto = tipo.First()["DESCRTIPOCALC"];
  return texto.IsNull() ? std::string("(sem texto)") : Trim(texto.AsString());
}

void RemoverChavesDissidioEmpresa(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Executando manutenção excluindo Chaves Relacionado na Tabela SINDDISSIDIOEMPRESA");
  dm.DeletarCONSTRAINTS("FUNCSALARIO", "FKFUNCSALARIOSINDDISSIDIO");
  dm.DeletarCONSTRAINTS("FUNCSALARIO", "FKFUNCSALARIOSSINDDISSIDIOEMP");
  dm.DeletarCONSTRAINTS("RESCISAO", "FKRESCISAODISSIDIOEMP");
  dm.DeletarCONSTRAINTS("RESCISAOSIMUL", "FKRESCISAOSIMULDISSIDIOEMP");
  dm.DeletarCONSTRAINTS("PERIODOCALCULO", "FKPERIODOCALCULODISSIDIOEMP");

  dm.Reconectar(10, false);
  dm.IncProgresso("Excluindo Chave primaria na Tabela SINDDISSIDIOEMPRESA");
  dm.DeletarCONSTRAINTS("SINDDISSIDIOEMPRESA", "FKSINDDISSIDIOEMPRESA");
  dm.DeletarPRIMARYKEY("SINDDISSIDIOEMPRESA");
}

void CriarCamposDissidioEmpresa(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Executando manutenção criando campo SINDDISSIDIOEMPRESA");
  dm.CriarCampo("SINDDISSIDIOEMPRESA", "CODIGOSINDDISSIDIOEMP", Integer,
                {.position = 1,
                 .notNull = true,
                 .fill = "update SINDDISSIDIOEMPRESA set CODIGOSINDDISSIDIOEMP = CODIGOSINDDISSIDIO where "
                         "CODIGOSINDDISSIDIOEMP is null"});
  dm.DeletarCampo("SINDDISSIDIOEMPRESA", "CODIGOSINDDISSIDIO");

  dm.Reconectar(10, false);
  dm.IncProgresso("Executando manutenção criando Chaves Relacionado a tabela SINDDISSIDIOEMPRESA");
  dm.MudarPosicaoCampo("SINDDISSIDIOEMPRESA", "CODIGOEMPRESA", 1);
  dm.CriarPRIMARYKEY("SINDDISSIDIOEMPRESA", "CODIGOEMPRESA, CODIGOSINDDISSIDIOEMP");
  dm.CriarCampo("FUNCSALARIO", "CODIGOSINDDISSIDIOEMP", Integer,
                {.position = 16,
                 .fill = "update FUNCSALARIO set CODIGOSINDDISSIDIOEMP = CODIGOSINDDISSIDIO where "
                         "CODIGOSINDDISSIDIOEMP is null"});
  dm.DeletarCampo("FUNCSALARIO", "CODIGOSINDDISSIDIO");

  dm.Reconectar(10, false);
  dm.IncProgresso("Executando manutenção criando campo na tabela PERIODOCALCULO");
  // The old column had no foreign key, so it may name an agreement that the company does not have.
  dm.CriarCampo("PERIODOCALCULO", "CODIGOSINDDISSIDIOEMP", Integer,
                {.position = 19,
                 .fill = "update PERIODOCALCULO set CODIGOSINDDISSIDIOEMP = CODIGOSINDDISSIDIO where exists (select "
                         "1 from SINDDISSIDIOEMPRESA E where E.CODIGOEMPRESA = PERIODOCALCULO.CODIGOEMPRESA and "
                         "E.CODIGOSINDDISSIDIOEMP = PERIODOCALCULO.CODIGOSINDDISSIDIO)"});
  dm.IncProgresso("Criando campo CODIGOSINDDISSIDIO na tabela RESCISAO!");
  dm.CriarCampo("RESCISAO", "CODIGOSINDDISSIDIOEMP", Integer, {.position = 79});
  dm.CriarCampo("RESCISAOSIMUL", "CODIGOSINDDISSIDIOEMP", Integer, {.position = 79});
}

void CriarChavesDissidioEmpresa(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo FK relacionado na tabela SINDDISSIDIOEMPRESA");
  CriarChaveEstrangeira(dm, "FUNCSALARIO", "FKFUNCSALARIOSSINDDISSIDIOEMP", "CODIGOEMPRESA, CODIGOSINDDISSIDIOEMP",
                        "SINDDISSIDIOEMPRESA", {.onDelete = Cascade});
  CriarChaveEstrangeira(dm, "RESCISAO", "FKRESCISAODISSIDIOEMP", "CODIGOEMPRESA, CODIGOSINDDISSIDIOEMP",
                        "SINDDISSIDIOEMPRESA", {.onDelete = Cascade});
  CriarChaveEstrangeira(dm, "RESCISAOSIMUL", "FKRESCISAOSIMULDISSIDIOEMP", "CODIGOEMPRESA, CODIGOSINDDISSIDIOEMP",
                        "SINDDISSIDIOEMPRESA", {.onDelete = Cascade});
  dm.CriarCONSTRAINTS("SINDDISSIDIOEMPRESA", "FKSINDDISSIDIOEMPRESA", "CODIGOSINDDISSIDIOEMP", "SINDDISSIDIO",
                      "CODIGOSINDDISSIDIO", {.onDelete = Cascade});
  CriarChaveEstrangeira(dm, "PERIODOCALCULO", "FKPERIODOCALCULODISSIDIOEMP", "CODIGOEMPRESA, CODIGOSINDDISSIDIOEMP",
                        "SINDDISSIDIOEMPRESA", {.onDelete = Cascade});
}

// A period names its agreement from then on among those of its company: one whose agreement the company does not list
// keeps none, and the code that it held goes with the old column. The periods are named with it.
void AvisarDissidiosNaoLevados() {
  const Nomeados periodos = NomearLinhas(
      "select CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOSINDDISSIDIO from PERIODOCALCULO "
      "where CODIGOSINDDISSIDIO is not null and CODIGOSINDDISSIDIOEMP is null "
      "order by CODIGOEMPRESA, CODIGOPERCALCULO");
  if (periodos.Vazio()) return;
  Avisar(
      Format("PERIODOCALCULO.CODIGOSINDDISSIDIO: o campo foi excluído, e o dissídio de %d período(s) de cálculo "
             "não está entre os da sua empresa em SINDDISSIDIOEMPRESA, de modo que o período fica sem dissídio "
             "(CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOSINDDISSIDIO: %s). Cadastre o dissídio na empresa e "
             "informe-o no período, se for preciso.",
             periodos.Quantidade(), periodos.Texto()));
}

}  // namespace

void InserirDissidioInterno(TnDMConvBase& dm) {
  if (!dm.TabelaCampoExiste("SINDNORMATIVO", "CODIGOSINDDISSIDIO")) VincularNormativosAoDissidioZero(dm);
}

void ReestruturarSINDDISSIDIOEMPRESA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Tabela Evento Tipo Calculo");
  if (const std::string tipo5 = TextoDoTipoCalculo5(); tipo5 == textoDiferencasSalariais) {
    ExecutarEmTransacao(
        dm,
        "insert into EVENTOTIPOCALC (CODIGOEVENTO, CODIGOTIPOCALC) "
        "select ETC.CODIGOEVENTO, cast(5 as Integer) CODIGOTIPOCALC from EVENTOTIPOCALC ETC "
        "where ETC.CODIGOTIPOCALC = 7 and not exists "
        "(select 1 from EVENTOTIPOCALC E where E.CODIGOEVENTO = ETC.CODIGOEVENTO and E.CODIGOTIPOCALC = 5)",
        {neKeyViolation});
  } else if (const Nomeados eventos = NomearLinhas(
                 "select ETC.CODIGOEVENTO from EVENTOTIPOCALC ETC where ETC.CODIGOTIPOCALC = 7 and not exists "
                 "(select 1 from EVENTOTIPOCALC E where E.CODIGOEVENTO = ETC.CODIGOEVENTO and E.CODIGOTIPOCALC = 5) "
                 "order by ETC.CODIGOEVENTO");
             !eventos.Vazio()) {
    // Type 5 is the customer's (a text of its own, or none at all): the pay items are not put under it.
    Avisar(
        Format("EVENTOTIPOCALC: os eventos do tipo de cálculo 7 passam a ser também do tipo 5, o rascunho da "
               "apuração de diferenças salariais (\"%s\"), mas o tipo 5 deste banco é %s; %d evento(s) não "
               "foram ligados a ele: %s. Ligue-os ao tipo de cálculo da apuração de diferenças salariais.",
               textoDiferencasSalariais, tipo5.empty() ? std::string("inexistente") : "\"" + tipo5 + "\"",
               eventos.Quantidade(), eventos.Texto()));
  }

  if (!dm.TabelaCampoExiste("PERIODOCALCULO", "CODIGOSINDDISSIDIO")) return;
  RemoverChavesDissidioEmpresa(dm);
  CriarCamposDissidioEmpresa(dm);
  CriarChavesDissidioEmpresa(dm);
  AvisarDissidiosNaoLevados();
  // This column says that there is work left, so it goes last.
  dm.DeletarCampo("PERIODOCALCULO", "CODIGOSINDDISSIDIO");
}

void CriarCampoCODIGOSINDDISSIDIOREAJUSTESALCONF(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo CODIGOSINDDISSIDIO na Tabela REAJUSTESALCONF");
  dm.CriarCampo("REAJUSTESALCONF", "CODIGOSINDDISSIDIO", Integer,
                {.position = 21,
                 .notNull = true,
                 .fill = "UPDATE REAJUSTESALCONF SET CODIGOSINDDISSIDIO = 0 WHERE CODIGOSINDDISSIDIO IS NULL"});
  dm.IncProgresso("Criando Chave Estrangeira FKREAJUSTESINDDISSIDIO na tabela REAJUSTESALCONF");
  CriarChaveEstrangeira(dm, "REAJUSTESALCONF", "FKREAJUSTESINDDISSIDIO", "CODIGOSINDDISSIDIO", "SINDDISSIDIO",
                        {.onDelete = Cascade, .onUpdate = Restrict});
}

// Agreement 0 is the system's own, but a text that the user gave it is theirs: it is kept, and they are told.
void AtualizarDissidioInterno(TnDMConvBase& dm) {
  constexpr std::string_view textoDoSistema = "Dissídio - Tratamento interno do sistema";
  constexpr std::string_view textoNovo = "Sem Cadastro de Dissídio";
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando registro de tratamento interno da Tabela SINDDISSIDIO");
  const TnClientDataSet interno = ExecutarSQL("select DESCRICAO from SINDDISSIDIO where CODIGOSINDDISSIDIO = 0");
  if (interno.IsEmpty()) return;
  const std::string texto = Trim(interno.First()["DESCRICAO"].AsString());
  if (!texto.empty() && texto != textoDoSistema && texto != textoNovo) {
    Avisar(
        Format("SINDDISSIDIO: o dissídio 0, de tratamento interno do sistema, tem a descrição \"%s\", dada pelo "
               "usuário, e ela foi mantida; a do sistema passa a ser \"%s\".",
               texto, textoNovo));
    return;
  }
  TConvBlockCommand lote;
  EmTransacao(dm, [&] {
    lote.AddCommand(FormatSQL("UPDATE SINDDISSIDIO SET DESCRICAO = %s WHERE CODIGOSINDDISSIDIO = 0", textoNovo));
    lote.ExecutarCommands();
  });
}

void CriarCampoDIACONSIDERARSINDDISSIDIO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DIACONSIDERAR na tabela SINDDISSIDIO");
  dm.CriarCampo("SINDDISSIDIO", "DIACONSIDERAR", Integer, {.position = 15});
}

void ReestruturarChavesSINDNORMATIVO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo CODIGOSINDDISSIDIO na Tabela NORMATIVODET...");
  dm.CriarCampo("NORMATIVODET", "CODIGOSINDDISSIDIO", Integer,
                {.position = 0,
                 .notNull = true,
                 .fill = "UPDATE NORMATIVODET SET CODIGOSINDDISSIDIO = (SELECT SINDNORMATIVO.CODIGOSINDDISSIDIO "
                         "FROM SINDNORMATIVO WHERE SINDNORMATIVO.CODIGOSIND = NORMATIVODET.CODIGOSIND AND "
                         "SINDNORMATIVO.DATAINICIAL = NORMATIVODET.DATAINICIAL) WHERE "
                         "NORMATIVODET.CODIGOSINDDISSIDIO IS NULL"});
  dm.IncProgresso("Criando Campo CODIGOSINDDISSIDIO na Tabela HISTCALCULOMENSAL...");
  dm.CriarCampo("HISTCALCULOMENSAL", "CODIGOSINDDISSIDIO", Integer,
                {.position = 8,
                 .fill = "UPDATE HISTCALCULOMENSAL SET CODIGOSINDDISSIDIO = (SELECT "
                         "SINDNORMATIVO.CODIGOSINDDISSIDIO FROM SINDNORMATIVO WHERE SINDNORMATIVO.CODIGOSIND = "
                         "HISTCALCULOMENSAL.CODIGOSIND AND SINDNORMATIVO.DATAINICIAL = "
                         "HISTCALCULOMENSAL.DATASINDNORMATIVO) WHERE HISTCALCULOMENSAL.CODIGOSINDDISSIDIO IS NULL "
                         "AND HISTCALCULOMENSAL.CODIGOSIND IS NOT NULL AND HISTCALCULOMENSAL.DATASINDNORMATIVO IS "
                         "NOT NULL"});

  dm.Reconectar(10, false);
  dm.IncProgresso("Excluindo FK FKNORMATIVODETSINDNORMATIVO...");
  dm.DeletarCONSTRAINTS("NORMATIVODET", "FKNORMATIVODETSINDNORMATIVO");
  dm.IncProgresso("Excluindo FK FKHISTCALCULOMENSALNORMATIVO...");
  dm.DeletarCONSTRAINTS("HISTCALCULOMENSAL", "FKHISTCALCULOMENSALNORMATIVO");
  dm.Reconectar(10, false);
  dm.IncProgresso("Excluindo PK PKSINDNORMATIVO");
  dm.DeletarPRIMARYKEY("SINDNORMATIVO");
  dm.Reconectar(10, false);
  dm.IncProgresso("Excluindo PK PKNORMATIVODET");
  dm.DeletarPRIMARYKEY("NORMATIVODET");

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando PK PKSINDNORMATIVO");
  dm.CriarPRIMARYKEY("SINDNORMATIVO", "CODIGOSINDDISSIDIO, CODIGOSIND, DATAINICIAL");
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando PK PKNORMATIVODET");
  dm.CriarPRIMARYKEY("NORMATIVODET", "CODIGOSINDDISSIDIO, CODIGOSIND, DATAINICIAL, SEQ");
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKNORMATIVODETSINDNORMATIVO...");
  CriarChaveEstrangeira(dm, "NORMATIVODET", "FKNORMATIVODETSINDNORMATIVO",
                        "CODIGOSINDDISSIDIO, CODIGOSIND, DATAINICIAL", "SINDNORMATIVO",
                        {.onDelete = Cascade, .onUpdate = Cascade});
  dm.IncProgresso("Criando FK FKHISTCALCULOMENSALNORMATIVO...");
  dm.CriarCONSTRAINTS("HISTCALCULOMENSAL", "FKHISTCALCULOMENSALNORMATIVO",
                      "CODIGOSINDDISSIDIO, CODIGOSIND, DATASINDNORMATIVO", "SINDNORMATIVO",
                      "CODIGOSINDDISSIDIO, CODIGOSIND, DATAINICIAL", {.onDelete = Restrict, .onUpdate = Restrict});
}

void CriarCampoDATAALTERACAOSINDDISSIDIO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DATAALTERACAO na tabela SINDDISSIDIO");
  dm.CriarCampo("SINDDISSIDIO", "DATAALTERACAO", Date,
                {.position = 16, .notNull = true, .fill = "UPDATE SINDDISSIDIO SET DATAALTERACAO = DATAHOMOLOGACAO"});
}
