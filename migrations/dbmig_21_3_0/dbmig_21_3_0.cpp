// Release 21.3.0: corrections to the ECF operations, a Santa Catarina credit, the keys of the vacation events, and
// bank 85.

#include "frame/frame.h"
#include "frame/operacoes_fiscais.h"
#include "host/code_texts.h"
#include "host/named_rows.h"
#include "host/notices.h"

namespace {

// The ECF lines of an operation in every version and competence take a value of the release's. The line that the
// application shipped, with what it shipped, is the release's to change; any other that held something else is the
// customer's, and is told with what it held.
void AvisarLinhasECFReescritas(std::string_view coluna, std::string_view operacoes, std::string_view remessa,
                               std::string_view novo, std::string_view oQue) {
  constexpr std::size_t mostrados = 40;
  Nomeados linhas;
  bool guardados = false;
  for (
      const Registro& linha : ExecutarSQL(Format(
          "select CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR, %0:s from ECFOPERACAOFIS where CODIGOOPERACAOFIS in "
          "(%1:s) and not (%2:s) and %3:s order by CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR",
          coluna, operacoes, remessa, novo))) {
    std::string era = "vazio";
    const std::string chave =
        Format("(%s, %s, %s)", linha["CODIGOOPERACAOFIS"], linha["COMPETENCIA"], linha["VERSAOVALIDADOR"]);
    if (!linha[coluna].IsNull()) {
      const std::string texto = linha[coluna].AsString();
      era = "era \"" + LeftChars(texto, mostrados) + (CharLength(texto) > mostrados ? "...\"" : "\"");
      // The notice shows its start; the whole stays where the user finds it after the run.
      GuardarTextoDoCliente("ECFOPERACAOFIS", coluna, chave, texto);
      guardados = guardados || !texto.empty();
    }
    linhas.Incluir(Format("%s %s", chave, era));
  }
  if (linhas.Vazio()) return;
  Avisar(Format("ECFOPERACAOFIS.%s: %d linha(s) do ECF %s (CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR: %s).%s",
                coluna, linhas.Quantidade(), oQue, linhas.Texto("; "),
                guardados ? " " + std::string(OndeFicamOsTextosDoCliente) : std::string()));
}

void CorrigirOperacoesECF2015(TnDMConvBase& dm) {
  constexpr std::string_view formulaP200 =
      "SE (((P200(2) + P200(3))*0,016) + ((P200(4) + P200(5))*0,08) + ((P200(6) + P200(7))*0,16) + "
      "((P200(8) + OPERACAO_FIS_COD(P200;9;45036))*0,32) + (OPERACAO_FIS_COD(P200;9;45045) * 0,384) > 0) "
      "ENTAO ((P200(2) + P200(3))*0,016) + ((P200(4) + P200(5))*0,08) + ((P200(6) + P200(7))*0,16) + "
      "((P200(8) + OPERACAO_FIS_COD(P200;9;45036))*0,32) + (OPERACAO_FIS_COD(P200;9;45045) * 0,384) "
      "SENAO 0 FIM_SE";
  constexpr std::string_view formulaP400 =
      "SE (((P400(2) + P400(3)) * 0,12) + ((P400(4) + OPERACAO_FIS_COD(P400;5;45148)) * 0,32) + "
      "(OPERACAO_FIS_COD(P400;5;45149) * 0,384) > 0) "
      "ENTAO ((P400(2) + P400(3)) * 0,12) + ((P400(4) + OPERACAO_FIS_COD(P400;5;45148)) * 0,32) + "
      "(OPERACAO_FIS_COD(P400;5;45149) * 0,384) "
      "SENAO 0 FIM_SE";
  const auto alterar = [&](int operacao, const char* coluna, std::string_view valor) {
    dm.ExecutarSQL(FormatSQL("update ECFOPERACAOFIS set %s = %s "
                             "where CODIGOOPERACAOFIS = %s and COMPETENCIA = %s and VERSAOVALIDADOR = %s",
                             Expressao{coluna}, valor, operacao, 2015y / 1 / 1, "ECFv0.08.008_Beta"),
                   {neKeyViolation});
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Alterando código de lançamento da operação fiscal 45045...");
    alterar(45045, "CODIGOLANCAMENTO", "9");
    dm.IncProgresso("Alterando código de lançamento da operação fiscal 45149...");
    alterar(45149, "CODIGOLANCAMENTO", "5");
    dm.IncProgresso("Atualizanto fórmula da operação fiscal 45038...");
    alterar(45038, "FORMULA", formulaP200);
    dm.IncProgresso("Atualizanto fórmula da operação fiscal 45150...");
    alterar(45150, "FORMULA", formulaP400);
  });
}

void RenomearAPIsNFSe(TnDMConvBase& dm) {
  // The text is renamed wherever it is, a configuration of the customer's that holds it too: each is told by its key.
  const auto renomear = [&](std::string_view antiga, std::string_view nova) {
    const std::string comOTexto = FormatSQL("DESCRICAO = %s", antiga);
    const RegistrosNomeados renomeadas = NomearRegistros("CFGNFSE", comOTexto);
    dm.ExecutarSQL(FormatSQL("UPDATE CFGNFSE SET DESCRICAO = %s WHERE DESCRICAO = %s", nova, antiga), {neKeyViolation});
    // A unique index of the customer's that refuses the new text keeps every row as it was, which the end of the
    // release tells: none was renamed.
    if (renomeadas.linhas.Vazio() || !NomearRegistros("CFGNFSE", comOTexto).linhas.Vazio()) return;
    Avisar(Format("CFGNFSE: %d configuração(ões) de NFS-e com a descrição \"%s\" passaram a \"%s\"%s.",
                  renomeadas.linhas.Quantidade(), antiga, nova, renomeadas.Texto()));
  };

  dm.Reconectar(10, false);
  if (!dm.TabelaCampoExiste("CFGNFSE", "DESCRICAO")) return;
  EmTransacao(dm, [&] {
    dm.IncProgresso("Alterando Descrição da API de Produção...");
    renomear("API de terceiros - Ambiente de Produção", "API Padrão - Ambiente de Produção");
    dm.IncProgresso("Alterando Descrição da API de Homologação...");
    renomear("API de terceiros - Ambiente de Homologação", "API Padrão - Ambiente de Homologação");
  });
}

void AlterarOperacoesArrendamento(TnDMConvBase& dm) {
  const TextoDoCodigo operacoes[]{
      {43076, "Arrendamento mercantil - PJ arrendadora"},
      {43932, "Arrendamento mercantil - PJ arrendadora"},
      {43555, "Arrendamento mercantil - PJ arrendatária", {"Arrendamento"}},
      {44361, "Arrendamento mercantil - PJ arrendatária"},
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    for (const TextoDoCodigo& operacao : operacoes) {
      dm.IncProgresso(Format("Alterando descrição da operação fiscal %s...", operacao.codigo.Texto()));
      AlterarDescricoesOperacaoFis(dm, {&operacao, 1});
    }
    AvisarLinhasECFReescritas(
        "CODIGOLANCAMENTO", "43555, 44361",
        FormatSQL("CODIGOOPERACAOFIS = 43555 and COMPETENCIA = %s and VERSAOVALIDADOR = %s and CODIGOLANCAMENTO = %s",
                  2015y / 1 / 1, "ECFv0.08.008_Beta", "134"),
        FormatSQL("(CODIGOLANCAMENTO is null or CODIGOLANCAMENTO <> %s)", "134.01"),
        "das operações de arrendamento 43555 e 44361 passaram ao código de lançamento 134.01");
    for (int codigo : {43555, 44361}) {
      dm.IncProgresso(Format("Alterando código de lançamento da operação fiscal %d...", codigo));
      AtualizarOperacaoFis(dm, codigo, "ECFOPERACAOFIS", FormatSQL("CODIGOLANCAMENTO = %s", "134.01"));
    }
  });
}

void LimparFormulaOperacao42902(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Alterando fórmula da operação fiscal 42902...");
    AvisarLinhasECFReescritas("FORMULA", "42902",
                              FormatSQL("COMPETENCIA = %s and VERSAOVALIDADOR = %s and FORMULA = %s", 2015y / 1 / 1,
                                        "ECFv0.08.008_Beta", "SOMA(P200(1))"),
                              "FORMULA is not null", "da operação fiscal 42902 ficaram sem fórmula");
    AtualizarOperacaoFis(dm, 42902, "ECFOPERACAOFIS", FormatSQL("FORMULA = %s", Null));
  });
}

void CriarCreditoArmazemGeralSC(TnDMConvBase& dm) {
  const SerieDeOperacoes serie{
      .state = "SC", .group = 16, .options = {.lancaOpeCompl = true, .reference = "DCIP T2 89"}, .kinds = {6, 1}};
  constexpr OperacaoDeAjuste operacao{
      74678, "00000002", 2021y / 1 / 1,
      "Crédito do ICMS de mercadoria recebida do armazém-geral, por conta e ordem do estabelecimento depositante "
      "situado em outra unidade da Federação."};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Criando anexos da Tabela 5.3 - ICMS/SC...");
    CriarOperacaoDaSerie(dm, serie, operacao);
    dm.IncProgresso("Criando ajustes da operação fiscal 74678 da Tabela 5.3 - ICMS/SC...");
    CriarAjustesDaSerie(dm, serie, operacao);
  });
}

void RemoverGradeConsultaContaCtb(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo Configurações CFGUSUARIO TnCtbDPConsultaContaCtb...");
  const std::string daGrade = FormatSQL("NOMEOBJETO = %s", "nCtbDPConsultaContaCtbcxGridDBTableView");
  EmTransacao(dm, [&] {
    AvisarConfiguracoesExcluidas("os campos da grade da consulta de contas contábeis mudaram", daGrade);
    dm.ExecutarSQL(Format("delete from CFGUSUARIO where %s", daGrade));
  });
}

// The lesson type leaves the key, so that "none" can be null instead of a 0 that no PROFTIPOAULA row has.
constexpr std::string_view chaveFeriasEvDcto =
    "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, SEQRECIBOFERIAS, CODIGOEVENTO, "
    "SEQ";

// Discounts that only the lesson type told apart would repeat the new key: which of them is right is the customer's
// to say, so the release stops before the old key goes.
void RecusarDescontosRepetidosNaNovaChave() {
  Nomeados grupos;
  // The count comes last, after the key's values.
  for (const Registro& grupo :
       ExecutarSQL(Format("select %0:s, count(*) as VEZES from FERIASEVDCTO group by %0:s having count(*) > 1 "
                          "order by %0:s",
                          chaveFeriasEvDcto))) {
    if (!grupos.Nomeia()) {
      grupos.Contar();
      continue;
    }
    std::vector<std::string> valores;
    for (const Variant& valor : grupo.Fields()) valores.push_back(valor.AsString());
    valores.pop_back();
    grupos.Incluir(Format("(%s) %s vezes", Join(valores, ", "), grupo["VEZES"].AsString()));
  }
  if (grupos.Vazio()) return;
  throw Exception(
      Format("FERIASEVDCTO: %d grupo(s) de descontos de férias diferem só pelo tipo de aula (CODIGOPROFTIPOAULA), "
             "que deixa a chave primária, e a repetiriam (%s: %s). Deixe um só desconto de cada grupo, ou dê a cada "
             "um a sua sequência (SEQ), e converta novamente.",
             grupos.Quantidade(), chaveFeriasEvDcto, grupos.Texto("; ")));
}

void RefazerChavesFeriasEvDcto(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando chave Primária FKFERIASEVDCTO na tabela FERIASEVDCTO...");
  dm.DeletarPRIMARYKEY("FERIASEVDCTO");
  dm.IncProgresso("Criando chave Primária PKFERIASEVDCTO na tabela FERIASEVDCTO...");
  dm.CriarPRIMARYKEY("FERIASEVDCTO", chaveFeriasEvDcto);
  dm.IncProgresso("Alterando o Campo CODIGOPROFTIPOAULA da Tabela FERIASEVDCTO permitir nulo...");
  dm.MudarNotNullCampo("FERIASEVDCTO", "CODIGOPROFTIPOAULA", {.allowNull = true});
  EmTransacao(dm, [&] {
    dm.IncProgresso("Atualizando registros da tabela FERIASEVDCTO");
    dm.ExecutarSQL("UPDATE FERIASEVDCTO SET CODIGOPROFTIPOAULA = NULL WHERE CODIGOPROFTIPOAULA = 0",
                   {neKeyViolation, neForeignKey});
  });
  dm.IncProgresso("Criando chave FKFERIASEVDCTOPROFTIPOAULA na tabela FERIASEVDCTO...");
  CriarChaveEstrangeira(dm, "FERIASEVDCTO", "FKFERIASEVDCTOPROFTIPOAULA", "CODIGOEMPRESA, CODIGOPROFTIPOAULA",
                        "PROFTIPOAULA", {.onDelete = Cascade, .onUpdate = Restrict});
}

void CriarCampoEmailDPO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo EMAILDPO na tabela ESTAB...");
  dm.CriarCampo("ESTAB", "EMAILDPO", Varchar(100), {.position = 24});
}

// The link is left for the user to make: which of the pre-admissions is the contract's is not in the rows.
void AvisarPreAdmissoesSemVinculo() {
  Nomeados contratos;
  std::int64_t preAdmissoes = 0;
  for (const Registro& contrato : ExecutarSQL(
           "SELECT CODIGOFUNCCONTR, COUNT(*) AS VEZES FROM FUNCCONTRATOPRE WHERE CODIGOFUNCCONTR > 0 "
           "AND CODIGOFUNCCONTRIX IS NULL GROUP BY CODIGOFUNCCONTR HAVING COUNT(*) > 1 ORDER BY CODIGOFUNCCONTR")) {
    preAdmissoes += contrato["VEZES"].AsInteger();
    contratos.Incluir(Format("%s (%s vezes)", contrato["CODIGOFUNCCONTR"], contrato["VEZES"]));
  }
  // The customer may have made the link already, under a number that is another pre-admission's contract: that one
  // is left unlinked, since the key takes the number once.
  const Nomeados tomados = NomearLinhas(
      "SELECT P.CODIGOEMPRESA, P.CODIGOFUNCCONTRPRE, P.CODIGOFUNCCONTR, O.CODIGOEMPRESA AS EMPRESAVINCULADA, "
      "O.CODIGOFUNCCONTRPRE AS PREADMISSAOVINCULADA FROM FUNCCONTRATOPRE P JOIN FUNCCONTRATOPRE O ON "
      "O.CODIGOFUNCCONTRIX = P.CODIGOFUNCCONTR WHERE P.CODIGOFUNCCONTR > 0 AND P.CODIGOFUNCCONTRIX IS NULL "
      "ORDER BY P.CODIGOEMPRESA, P.CODIGOFUNCCONTRPRE");
  if (!tomados.Vazio()) {
    Avisar(
        Format("FUNCCONTRATOPRE: %d pré-admissão(ões) ficaram sem vínculo com o contrato (CODIGOFUNCCONTRIX), "
               "porque outra pré-admissão já tem o número do contrato como vínculo (CODIGOEMPRESA, "
               "CODIGOFUNCCONTRPRE, CODIGOFUNCCONTR, e a empresa e a pré-admissão que o têm: %s). Vincule-as no "
               "cadastro de pré-admissão.",
               tomados.Quantidade(), tomados.Texto()));
  }
  if (preAdmissoes == 0) return;
  // Each by its own key too: the number may repeat across companies, where it alone does not find them.
  const Nomeados semVinculo = NomearLinhas(
      "SELECT P.CODIGOEMPRESA, P.CODIGOFUNCCONTRPRE, P.CODIGOFUNCCONTR FROM FUNCCONTRATOPRE P "
      "WHERE P.CODIGOFUNCCONTR > 0 AND P.CODIGOFUNCCONTRIX IS NULL AND EXISTS (SELECT 1 FROM FUNCCONTRATOPRE O "
      "WHERE O.CODIGOFUNCCONTR = P.CODIGOFUNCCONTR AND O.CODIGOFUNCCONTRIX IS NULL AND NOT (O.CODIGOEMPRESA = "
      "P.CODIGOEMPRESA AND O.CODIGOFUNCCONTRPRE = P.CODIGOFUNCCONTRPRE)) "
      "ORDER BY P.CODIGOFUNCCONTR, P.CODIGOEMPRESA, P.CODIGOFUNCCONTRPRE");
  Avisar(
      Format("FUNCCONTRATOPRE: %d pré-admissão(ões) ficaram sem vínculo com o contrato (CODIGOFUNCCONTRIX), porque "
             "o número do contrato se repete na tabela: %s (CODIGOEMPRESA, CODIGOFUNCCONTRPRE, CODIGOFUNCCONTR: %s). "
             "Vincule-as no cadastro de pré-admissão.",
             preAdmissoes, contratos.Texto(), semVinculo.Texto()));
}

void VincularPreAdmissaoAoContrato(TnDMConvBase& dm) {
  // Firebird runs the subquery below once for each row, and without an index reads the whole table each time.
  const bool comIndice = PegarTipoCon() == TTipoCon::Firebird;

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo CODIGOFUNCCONTRIX na Tabela FUNCCONTRATOPRE...");
  dm.CriarCampo("FUNCCONTRATOPRE", "CODIGOFUNCCONTRIX", Integer, {.position = 18});
  dm.IncProgresso("Criando Chave Exclusiva IXFUNCCONTRATOPREFUNC na Tabela FUNCCONTRATOPRE...");
  dm.CriarCONSTRAINTSUnico("IXFUNCCONTRATOPREFUNC", "FUNCCONTRATOPRE", "CODIGOFUNCCONTRIX");
  dm.IncProgresso("Atualizando Campo CODIGOFUNCCONTRIX na Tabela FUNCCONTRATOPRE...");
  if (comIndice) dm.CriarIndice("IXFUNCCONTRATOPRETEMP", "FUNCCONTRATOPRE", Asc, "CODIGOFUNCCONTR");
  // A contract number that occurs twice would break the unique key, and so void the fill for every row; so would one
  // that another pre-admission already holds as its link, in a column that the customer had made.
  ExecutarEmTransacao(
      dm,
      "UPDATE FUNCCONTRATOPRE SET CODIGOFUNCCONTRIX = CODIGOFUNCCONTR WHERE CODIGOFUNCCONTR > 0 "
      "AND CODIGOFUNCCONTR IN "
      "(SELECT P.CODIGOFUNCCONTR FROM FUNCCONTRATOPRE P GROUP BY P.CODIGOFUNCCONTR HAVING COUNT(*) = 1) "
      "AND NOT EXISTS (SELECT 1 FROM FUNCCONTRATOPRE O WHERE O.CODIGOFUNCCONTRIX = FUNCCONTRATOPRE.CODIGOFUNCCONTR)",
      {neKeyViolation, neForeignKey, neObjectExists});
  if (comIndice) dm.DeletarIndice("IXFUNCCONTRATOPRETEMP", "FUNCCONTRATOPRE");
  AvisarPreAdmissoesSemVinculo();
}

void InserirBanco85(TnDMConvBase& dm) {
  constexpr std::string_view nome = "Coop De Credito Vale Do Itajai";

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo Registro na tabela de BANCOS...");
  EmTransacao(dm, [&] {
    if (!ExecutarSQL("Select CODIGOBANCO from BANCO WHERE CODIGOBANCO = 85").IsEmpty()) return;
    // The home page is left for the customer to enter, rather than ship an address that may have changed hands.
    dm.ExecutarSQL(
        MontarInsert("BANCO",
                     "CODIGOBANCO, NOMEBANCO, CODIGOSTR, PAGINAINTERNET, NOMEBANCOCOMPL, VALORTRANSFELETRONICA",
                     {85, nome, 85, Null, nome, 0}),
        {neKeyViolation});
  });
}

void RemoverCampoPossuiConvenio(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  AvisarExclusaoCampo(dm, "ESTABAGENCIA", "POSSUICONVENIO");
  dm.IncProgresso("Removendo campo POSSUICONVENIO da tabela ESTABAGENCIA...");
  dm.DeletarCampo("ESTABAGENCIA", "POSSUICONVENIO");
}

void CriarCampoDavoProcessando(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DAVOPROCESSANDO na tabela OPCAOSISTEMA...");
  dm.CriarCampo("OPCAOSISTEMA", "DAVOPROCESSANDO", Char(1), {.position = 105});
}

void CriarCampoDescricaoAlternativa(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DESCRICAOALTERNATIVA na tabela VORKATIVIDADEPESQUISADAVO...");
  dm.CriarCampo("VORKATIVIDADEPESQUISADAVO", "DESCRICAOALTERNATIVA", Varchar(100), {.position = 5});
}

void ConverterFiscal(TnDMConvBase& dm) {
  CorrigirOperacoesECF2015(dm);
  RenomearAPIsNFSe(dm);
  AlterarOperacoesArrendamento(dm);
  LimparFormulaOperacao42902(dm);
  CriarCreditoArmazemGeralSC(dm);
  RemoverGradeConsultaContaCtb(dm);
}

void ConverterFolha(TnDMConvBase& dm) {
  RefazerChavesFeriasEvDcto(dm);
  CriarCampoEmailDPO(dm);
  VincularPreAdmissaoAoContrato(dm);
  InserirBanco85(dm);
  RemoverCampoPossuiConvenio(dm);
}

void ConverterDavo(TnDMConvBase& dm) {
  CriarCampoDavoProcessando(dm);
  CriarCampoDescricaoAlternativa(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.2.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  // Nothing before the discounts' new key writes them: their repeats stop the release before anything is written.
  RecusarDescontosRepetidosNaNovaChave();
  ExecutarSequenciadores(dm, {ConverterFiscal, ConverterFolha, ConverterDavo});
}
