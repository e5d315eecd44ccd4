// Release 22.7.1: a new layout for the Amazonas product cross-reference, fields of the automated payment guides, and
// the declaratory operations of Bahia.

#include "frame/dados_sensiveis.h"
#include "frame/frame.h"
#include "frame/operacoes_fiscais.h"
#include "host/named_rows.h"
#include "host/notices.h"

namespace {

// Written as the operation's description and also compared with the one in the database to tell
// the release's own row from the customer's. If the text changes, a row already written under
// 32365 reads as the customer's.
constexpr std::string_view descricaoDebitoEspecialBA =
    "DÉBITO ESPECIAL - VALOR RECOLHIDO, DE ACORDO COM A LEI 13.564/16 E DECRETO DE Nº 16.970/16 – Art. 2º";
// Has the same double use for operation 30420: the text to write and the mark by which a later run
// knows its own row.
constexpr std::string_view descricaoE115BA = "Informações Adicionais da Apuração - Valores Declaratórios - BA";

/// Whether the customer has an operation of their own under this code: one that the release did not write, since its
/// description is another.
bool OperacaoDoCliente(std::int64_t codigo, std::string_view descricao) {
  // The code is an integer and goes in with %d, so the statement needs no quoting.
  const TnClientDataSet operacao =
      ExecutarSQL(Format("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = %d", codigo));
  // A free code gives false, and so does the release's own row; just a row with another text gives
  // true. Both sides are trimmed, so padding from the database does not count as a difference,
  // while a change of case or accent does.
  return !operacao.IsEmpty() && Trim(operacao.First()["DESCROPERACAOFIS"].AsString()) != Trim(descricao);
}

// Names the code alone, since the row stays as it was and the user can look it up by that code.
void AvisarOperacaoDoCliente(std::int64_t codigo) {
  Avisar(
      Format("OPERACAOFIS: a operação fiscal %d já existia com outra descrição e foi mantida como estava; a "
             "operação do ICMS/BA com esse código não foi incluída.",
             codigo));
}

void CriarCampoCADASTRARPF(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Adicionando campo CADASTRARPF na tabela CENTRALCONFIGIMPORTACAONFE...");
  dm.CriarCampo("CENTRALCONFIGIMPORTACAONFE", "CADASTRARPF", Smallint, {.position = 8});
}

// The old rows do not say whose invoice a product came on, which the new key needs, so they cannot be kept: the user
// is told how many there were, before they go. A table of the new layout is a run's of this release, and may hold the
// links entered since: it stays.
void RecriarTabelaMATRINAC(TnDMConvBase& dm) {
  // One list serves both the test for the new layout and the creation of the table, so the two
  // cannot drift apart. The four columns of the primary key are NotNull, as a key requires.
  const std::vector<Coluna> colunas{
      {"CODIGOEMPRESA", Smallint, NotNull},    {"CODIGOESTAB", Smallint, NotNull},
      {"CODIGOPESSOA", Integer, NotNull},      {"CODIGOPRODUTONFE", Varchar(200), NotNull},
      {"CODIGOPRODUTO", Numeric(15), NotNull}, {"CODTIPOTRIBUTACAO", Varchar(30)},
      {"INDCODGERALPRODUTO", Smallint},        {"VALORMULTIPLICADOR", Numeric(14, 2)},
      {"PRODUTOACABADO", Varchar(60)},
  };

  dm.Reconectar(10, false);
  // When the table already has these columns, the notice and the drop are both skipped; the steps
  // after this block run either way.
  if (!TabelaRecriada(dm, "MATRINAC", colunas)) {
    dm.IncProgresso("Removendo tabela MATRINAC");
    // Each link that goes is named by its old key, so that the user can find it again in a copy of the database.
    if (dm.TabelaCampoExiste("MATRINAC")) {
      // The rows are read while the table still exists; after DeletarTabela there would be nothing
      // left to name. An empty table goes without a notice.
      if (const RegistrosNomeados linhas = NomearRegistros("MATRINAC"); !linhas.linhas.Vazio()) {
        Avisar(Format(
            "MATRINAC: a tabela foi refeita com a chave do fornecedor, que as linhas antigas não têm, e as suas %d "
            "linha(s) foram descartadas%s; cadastre de novo esses vínculos de produtos.",
            linhas.linhas.Quantidade(), linhas.Texto()));
      }
    }
    dm.DeletarTabela("MATRINAC");
  }
  dm.IncProgresso("Criando tabela MATRINAC");
  // Reached for a table that stayed as well as for one that was dropped. With CODIGOPESSOA in the
  // key, the same product code may come from two persons: "A1" from person 10 and "A1" from person
  // 20 are two rows, each with its own CODIGOPRODUTO.
  CriarTabela(dm, "MATRINAC", "CODIGOEMPRESA, CODIGOESTAB, CODIGOPESSOA, CODIGOPRODUTONFE", colunas);
  dm.IncProgresso("Criando FK FKMATRINACESTAB");
  CriarChaveEstrangeira(dm, "MATRINAC", "FKMATRINACESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");
  dm.IncProgresso("Criando FK FKMATRINACPRODUTO");
  // CODIGOPRODUTO is not part of the primary key, so several supplier codes may point to one
  // product of the company.
  CriarChaveEstrangeira(dm, "MATRINAC", "FKMATRINACPRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO", "PRODUTO");
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando campo CODPRODINTERNOMATRINAC da tabela DIANFEPRODUTO");
  // The notice comes before the drop, while the values of the field can still be read.
  AvisarExclusaoCampo(dm, "DIANFEPRODUTO", "CODPRODINTERNOMATRINAC");
  dm.DeletarCampo("DIANFEPRODUTO", "CODPRODINTERNOMATRINAC");
}

void CriarCamposLISTAGUIAAUTOMATIZADA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo ARREDONDAMENTO na Tabela LISTAGUIAAUTOMATIZADA...");
  // A field added to a table with rows starts out null in them, which NOT NULL would refuse; the
  // fill gives those rows 0 first. Its "is null" condition leaves alone a value already set, so
  // running it again changes nothing.
  dm.CriarCampo("LISTAGUIAAUTOMATIZADA", "ARREDONDAMENTO", Numeric(4, 2),
                {.position = 11,
                 .notNull = true,
                 .fill = "update LISTAGUIAAUTOMATIZADA set ARREDONDAMENTO = 0 where ARREDONDAMENTO is null"});
  dm.IncProgresso("Criando campo ENVIOAUTOEDOC na Tabela LISTAGUIAAUTOMATIZADA...");
  // Follows the same pattern as ARREDONDAMENTO, but the field is a Char(1), so the fill writes the
  // text '0' and not a number.
  dm.CriarCampo("LISTAGUIAAUTOMATIZADA", "ENVIOAUTOEDOC", Char(1),
                {.position = 12,
                 .notNull = true,
                 .fill = "update LISTAGUIAAUTOMATIZADA set ENVIOAUTOEDOC = '0' where ENVIOAUTOEDOC is null"});
  dm.IncProgresso("Criando campo TIPOENVIOEDOC na Tabela LISTAGUIAAUTOMATIZADA...");
  // This field and the two after it accept null and have no fill: existing rows hold no value in
  // them.
  dm.CriarCampo("LISTAGUIAAUTOMATIZADA", "TIPOENVIOEDOC", Varchar(50), {.position = 13});
  dm.IncProgresso("Criando campo CODIGOCONFIGORIGEM na Tabela LISTAGUIAAUTOMATIZADA...");
  dm.CriarCampo("LISTAGUIAAUTOMATIZADA", "CODIGOCONFIGORIGEM", Integer, {.position = 15});
  dm.IncProgresso("Criando campo CODIGOAPI na Tabela LISTAGUIAAUTOMATIZADA...");
  // Created last but asks for position 14, ahead of CODIGOCONFIGORIGEM at 15: the order of the
  // calls is not the order of the columns.
  dm.CriarCampo("LISTAGUIAAUTOMATIZADA", "CODIGOAPI", Integer, {.position = 14});
}

void DesabilitarTriggerRECIBOFERIASBD(TnDMConvBase& dm) {
  // DISABLE TRIGGER within ALTER TABLE is PostgreSQL syntax, so on another server the step ends
  // before it even reconnects.
  if (PegarTipoCon() != TTipoCon::PostgreSQL) return;
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Desabilitando trigger RECIBOFERIASBD...");
    // The trigger stays defined and merely stops firing, so it can be enabled again. PostgreSQL
    // raises an error if the table has no trigger of this name.
    dm.ExecutarSQL("ALTER TABLE RECIBOFERIAS DISABLE TRIGGER RECIBOFERIASBD");
  });
}

void IncluirOperacoesAjusteBA(TnDMConvBase& dm) {
  // Each entry holds the operation code, the adjustment code, the start date and the description;
  // this one adds a further text. The dates are chrono literals with the year first: 2016y / 9 / 1
  // is 1 September 2016.
  constexpr OperacaoDeAjuste debitoEspecial{32365, "050121", 2016y / 9 / 1, descricaoDebitoEspecialBA,
                                            "Débito Especial"};
  // The fifteen codes run from 32370 to 32440 in steps of 5. Each goes through the customer check
  // on its own, so one that is taken does not hold back the others.
  constexpr OperacaoDeAjuste declaracoes[]{
      {32370, "000110", 2014y / 7 / 1,
       "Declaração da Receita Incentivada - Incentivo do Crédito Presumido de ICMS, Lei 7.025/97 e Decreto 6.734/97"},
      {32375, "000111", 2014y / 11 / 1,
       "Declaração de créditos de ICMS não utilizados por empresa beneficiada com o incentivo fiscal do Crédito Presumido, Dec. 6.734/97"},
      {32380, "000115", 2014y / 11 / 1,
       "Declaração de Piso de Faturamento por empresa beneficiada com o incentivo fiscal do Crédito Presumido, Dec. 6.734/97"},
      {32385, "000120", 2014y / 7 / 1,
       "Declaração de Débito - Programa Desenvolve - ICMS com prazo de recolhimento dilatado, Lei 7.980/01 e Decreto 8.205/02"},
      {32390, "000121", 2014y / 7 / 1,
       "Declaração do SDPI (Saldo Devedor Passível do Incentivo pelo DESENVOLVE - Programa Desenvolve), Lei 7.980/01 e Decreto 8.205/02"},
      {32395, "000125", 2014y / 11 / 1,
       "Declaração de Piso de Recolhimento por empresa beneficiada como Programa Desenvolve, Dec. 8.805/02"},
      {32400, "000126", 2019y / 1 / 1,
       "Declaração de Piso de Recolhimento Anual por empresa beneficiada como Programa PROIND, Dec. 18.802/2019"},
      {32405, "000127", 2022y / 1 / 1,
       "Declaração de Valor Mínimo de Recolhimento por empresa beneficiada como Programa PROIND, Dec. 18.802/2019"},
      {32410, "000130", 2014y / 7 / 1,
       "Declaração de Débito - Programa Pronaval - ICMS com prazo de recolhimento dilatado, Lei 9.829/05 e Decreto 11.015/08"},
      {32415, "000131", 2014y / 7 / 1,
       "Declaração do SDPI (Saldo Devedor Passível do Incentivo pelo PRONAVAL - Programa Pronaval), Lei 9.829/05 e Decreto 11.015/08"},
      {32420, "000135", 2015y / 11 / 1,
       "Declaração de Piso de Recolhimento por empresa beneficiada como Programa Pronaval, Dec. 11.015/08"},
      {32425, "000140", 2014y / 7 / 1,
       "Declaração da Receita Incentivada - Artigos de Informática, eletrônica e Telecomunicações, Decreto 4.316/95"},
      {32430, "000141", 2016y / 9 / 1,
       "Declaração de Créditos de ICMS não utilizados, por empresa beneficiada com o Crédito Presumido - Dec. 4.316/95"},
      {32435, "000150", 2022y / 1 / 1,
       "Declaração da Receita Incentivada - PROIND - nos termos do art. 1º do Decreto nº 18.802/18"},
      {32440, "000151", 2019y / 1 / 1,
       "Declaração do Saldo Devedor Passível do Incentivo do PROIND - Decreto 18.802/2018"},
  };
  const SerieDeOperacoes ajustesDaApuracao{
      .state = "BA", .group = 61, .options = {.lancaOutraOpe = true}, .kinds = {2}};
  // Differs from the series above in the kind alone, 7 in place of 2; a declaration created with
  // the other series would get the wrong kind.
  const SerieDeOperacoes valoresDeclaratorios{
      .state = "BA", .group = 61, .options = {.lancaOutraOpe = true}, .kinds = {7}};

  // A customer's operation under one of these codes would otherwise receive the adjustment codes of Bahia.
  const auto criar = [&](const SerieDeOperacoes& serie, const OperacaoDeAjuste& operacao) {
    if (OperacaoDoCliente(operacao.code, operacao.description)) {
      AvisarOperacaoDoCliente(operacao.code);
      return;
    }
    // On a repeated run, an operation that the release wrote passes the check, as its description
    // matches, and comes to this call again.
    CriarOperacaoComAjustes(dm, serie, operacao);
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo operações Fiscais de ajuste de ICMS/BA...");
  EmTransacao(dm, [&] {
    // Operation 30420 has no adjustment code or start date, only the reference E115, so it cannot
    // go through criar and repeats the same check by hand.
    if (OperacaoDoCliente(30420, descricaoE115BA)) {
      AvisarOperacaoDoCliente(30420);
    } else {
      CriarOperacaoFis(dm, 30420, descricaoE115BA, 59, {.lancaOutraOpe = true, .reference = "E115"});
    }
    criar(ajustesDaApuracao, debitoEspecial);
    for (const OperacaoDeAjuste& operacao : declaracoes) criar(valoresDeclaratorios, operacao);
  });
}

void AtualizarCLASSIFOPERACAOFISBA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando operações Fiscais de ajuste de ICMS/BA...");
  // Only the release's own special debit; the customer's operation under its code keeps its classification.
  EmTransacao(dm, [&] {
    // The check is also false when 32365 does not exist, so the update is then called with no row
    // to change. The classification becomes a single blank, not null.
    if (!OperacaoDoCliente(32365, descricaoDebitoEspecialBA))
      AtualizarOperacaoFis(dm, 32365, "OPERACAOFIS", FormatSQL("CLASSIFOPERACAOFIS = %s", " "));
  });
}

void ConverterImportacao(TnDMConvBase& dm) {
  CriarCampoCADASTRARPF(dm);
  RecriarTabelaMATRINAC(dm);
}

void ConverterFolha(TnDMConvBase& dm) {
  CriarCamposLISTAGUIAAUTOMATIZADA(dm);
  DesabilitarTriggerRECIBOFERIASBD(dm);
}

// The order matters: the second step updates operation 32365, which the first one creates.
void ConverterFiscal(TnDMConvBase& dm) {
  IncluirOperacoesAjusteBA(dm);
  AtualizarCLASSIFOPERACAOFISBA(dm);
}

void ConverterLGPD(TnDMConvBase& dm) { AtualizarOpcaoFuncaoENDERECOESTAB(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.7.0.0", 4); }

void Converter(TnDMConvBase& dm) {
  // The groups are listed in the order in which they are to run; within a group, the order is that
  // of its calls.
  ExecutarSequenciadores(dm, {ConverterImportacao, ConverterFolha, ConverterFiscal, ConverterLGPD});
}
