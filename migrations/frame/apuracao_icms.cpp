/*
 * Builds the tables, foreign keys and fiscal operations of a state's ICMS assessment, composing
 * table and key names from the state's letters. Tables and keys are separate calls: a key function
 * needs its own table and the tables it refers to, so the other operations of a state must exist
 * before the keys of their additional information. Column lists are put together from shared
 * pieces and the options in the layout structures, and the order of the pieces is the order of the
 * columns. The list of assessment lines gives the operations their text and options, while the
 * caller gives their codes.
 */
#include "frame/apuracao_icms.h"

#include "frame/operacoes_fiscais.h"
#include "host/carried_values.h"

namespace {

constexpr std::string_view camposEstab = "CODIGOEMPRESA, CODIGOESTAB";
constexpr std::string_view camposImposto = "CODIGOIMPOSTO, VARIACAOIMPOSTO";
constexpr std::string_view camposTabelaCtb = "CODIGOEMPRESA, CODIGOTABCTBFIS";
// The primary key of the other operations, also used as the start of the key of the additional
// information and as the columns of the foreign key between the two. A change here changes all
// three.
constexpr std::string_view camposOutraOperacao = "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ";

/// The foreign keys of one table, whose names all begin alike.
struct Chaves {
  // Held by reference, and the message as a view, so an object of this type must not outlive the
  // call that made it.
  TnDMConvBase& dm;
  std::string tabela;
  // Kept apart from the table name because some prefixes are shortened: the keys of
  // OUTRAOPERACAOICMS begin with FKOUTRAOPEICMS.
  std::string prefixo;
  std::string_view mensagem;

  void Criar(std::string_view sufixo, std::string_view campos, std::string_view referenciada,
             std::string_view camposReferenciados, OpcoesChave opcoes = {}) const {
    // For example, prefix FKOPCAOICMSTO and suffix IMPOSTOFCP give FKOPCAOICMSTOIMPOSTOFCP. The
    // same string is announced and created.
    const std::string nome = Format("%s%s", prefixo, sufixo);
    if (!mensagem.empty()) dm.IncProgresso(Format(mensagem, nome, tabela));
    dm.CriarCONSTRAINTS(tabela, nome, campos, referenciada, camposReferenciados, opcoes);
  }

  // For keys whose columns have the same names in both tables. A fourth argument that is text
  // selects the other overload, and one with key options selects this one.
  void Criar(std::string_view sufixo, std::string_view campos, std::string_view referenciada,
             OpcoesChave opcoes = {}) const {
    Criar(sufixo, campos, referenciada, campos, opcoes);
  }
};

// Gives an empty list when the condition is false, so that an optional group can stand in the
// middle of a sum of columns without moving the others.
std::vector<Coluna> Se(bool condicao, const std::vector<Coluna>& colunas) {
  return condicao ? colunas : std::vector<Coluna>{};
}

std::vector<Coluna> ColunasEstab() {
  return {{"CODIGOEMPRESA", Smallint, NotNull}, {"CODIGOESTAB", Smallint, NotNull}};
}

// The type of SEQ is a parameter because states differ in it, and the additional information has
// to repeat the type of the table it refers to.
std::vector<Coluna> ColunasOutraOperacao(TipoCampo seq) {
  return ColunasEstab() + std::vector<Coluna>{
                              {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
                              {"DATALCTOFIS", Date, NotNull},
                              {"SEQ", seq, NotNull},
                          };
}

}  // namespace

void CriarTabelaOpcaoICMS(TnDMConvBase& dm, std::string_view uf, const LayoutOpcaoICMS& layout) {
  // Named locals, because the column lists below are built from their c_str() and are read up to
  // the call at the end; the text of a temporary would be gone by then. With uf "TO" the names are
  // DATAICMSTO, APURAICMSTO, PERIODOAPUICMSTO and OBSERVOPCAOICMSTO.
  const std::string data = Format("DATAICMS%s", uf);
  const std::string apura = Format("APURAICMS%s", uf);
  const std::string periodo = Format("PERIODOAPUICMS%s", uf);
  const std::string observacao = Format("OBSERVOPCAOICMS%s", uf);
  const std::vector<Coluna> regime{
      {data.c_str(), Date, NotNull},
      {apura.c_str(), layout.apura, NotNull},
      {"REGIMEAPURACAO", Smallint, layout.exigeRegimeEImpostos},
      {periodo.c_str(), Smallint, layout.exigeRegimeEImpostos},
      {"PERIODOAPUCIAP", Smallint, layout.exigeRegimeEImpostos},
  };
  // The variations accept null even when the layout demands the taxes, so a tax can be given
  // without one.
  const std::vector<Coluna> impostos{
      {"CODIGOIMPOSTOICMS", Integer, layout.exigeRegimeEImpostos},
      {"VARIACAOIMPOSTOICMS", Smallint},
      {"CODIGOIMPOSTOSUBTRIBUT", Integer, layout.exigeRegimeEImpostos},
      {"VARIACAOIMPOSTOSUBTRIBUT", Smallint},
  };
  const std::vector<Coluna> difa{
      {"CODIGOIMPOSTODIFA", Integer},
      {"VARIACAOIMPOSTODIFA", Smallint},
  };
  const std::vector<Coluna> difal{
      {"CODIGOIMPOSTODIFAL", Integer},  {"VARIACAOIMPOSTODIFAL", Smallint}, {"CODIGOIMPOSTOFCP", Integer},
      {"VARIACAOIMPOSTOFCP", Smallint}, {observacao.c_str(), Varchar(100)},
  };
  // The date is part of the key, so an establishment keeps one row for each date on which its
  // options change. One flag governs two separate groups, TIPOESTABELECIMENTO before the taxes and
  // the DIFA tax after them, which is why it is tested twice.
  CriarTabela(dm, Format("OPCAOICMS%s", uf), Format("%s, %s", camposEstab, data),
              ColunasEstab() + regime + Se(layout.comDifa, {{"TIPOESTABELECIMENTO", Smallint}}) + impostos +
                  Se(layout.comDifa, difa) + difal + Se(layout.comPorteEmpresa, {{"PORTEEMPRESA", Smallint}}));
}

// The value of comDifa must match the layout the table was created with: true for a table without
// the DIFA columns would ask for a key on columns that don't exist.
void CriarChavesOpcaoICMS(TnDMConvBase& dm, std::string_view uf, std::string_view mensagem, bool comDifa) {
  const Chaves chaves{dm, Format("OPCAOICMS%s", uf), Format("FKOPCAOICMS%s", uf), mensagem};
  chaves.Criar("CFGESTABFIS", camposEstab, "CFGESTABFIS");
  if (comDifa) chaves.Criar("IMPOSTODIFA", "CODIGOIMPOSTODIFA, VARIACAOIMPOSTODIFA", "IMPOSTO", camposImposto);
  chaves.Criar("IMPOSTODIFAL", "CODIGOIMPOSTODIFAL, VARIACAOIMPOSTODIFAL", "IMPOSTO", camposImposto);
  chaves.Criar("IMPOSTOFCP", "CODIGOIMPOSTOFCP, VARIACAOIMPOSTOFCP", "IMPOSTO", camposImposto);
  chaves.Criar("IMPOSTOICMS", "CODIGOIMPOSTOICMS, VARIACAOIMPOSTOICMS", "IMPOSTO", camposImposto);
  chaves.Criar("IMPOSTOST", "CODIGOIMPOSTOSUBTRIBUT, VARIACAOIMPOSTOSUBTRIBUT", "IMPOSTO", camposImposto);
}

// The state's own columns go in at two points, after the five key columns and at the end. With the
// default layout, TIPOTABELASPED and CODIGOAJUSTE come between SEQ and VALOROUTRAOPERACAOFIS.
void CriarTabelaOutraOperacaoICMS(TnDMConvBase& dm, std::string_view uf, const LayoutOutraOperacaoICMS& layout) {
  const std::vector<Coluna> ajuste{
      {"VALOROUTRAOPERACAOFIS", Numeric(14, 2), NotNull},
      {"OBSERVOUTRAOPERACAOFIS", Varchar(200)},
      {"CODIGOTABCTBFIS", Smallint},
      {"NUMERODOCUMENTO", Varchar(100)},
      {"NUMEROPROCESSO", Varchar(15)},
      {"ORIGEMPROCESSO", layout.origemProcesso},
      {"DESCRPROCESSO", Varchar(300)},
      {"COMPLEMENTO", Varchar(300)},
  };
  CriarTabela(dm, Format("OUTRAOPERACAOICMS%s", uf), camposOutraOperacao,
              ColunasOutraOperacao(layout.seq) + layout.iniciais + ajuste + layout.finais);
}

void CriarChavesOutraOperacaoICMS(TnDMConvBase& dm, std::string_view uf, std::string_view mensagem,
                                  VinculoOutraOperacao vinculo) {
  // The two bonds are opposites. SegueOperacao gives no action on delete for the three keys and
  // cascades an update of the operation's code; ExcluiEmCascata cascades the three deletes and
  // leaves that update without action, so a code in use can't be renumbered.
  const bool emCascata = vinculo == VinculoOutraOperacao::ExcluiEmCascata;
  const TnCONSTRAINTAction aoExcluir = emCascata ? Cascade : NoAction;
  const Chaves chaves{dm, Format("OUTRAOPERACAOICMS%s", uf), Format("FKOUTRAOPEICMS%s", uf), mensagem};
  chaves.Criar("CFGESTABFIS", camposEstab, "CFGESTABFIS", {.onDelete = aoExcluir});
  chaves.Criar("OPERACAOFIS", "CODIGOOPERACAOFIS", "OPERACAOFIS",
               {.onDelete = aoExcluir, .onUpdate = emCascata ? NoAction : Cascade});
  chaves.Criar("TABCTBFIS", camposTabelaCtb, "TABELACTBFIS", {.onDelete = aoExcluir});
}

// SEQINFADIC extends the key of the other operation, so one adjustment can be detailed by several
// documents. Pass the SEQ type used for the state's other operations, or the foreign key between
// the tables would join different types.
void CriarTabelaInfAdicICMS(TnDMConvBase& dm, std::string_view uf, TipoCampo seq) {
  const std::vector<Coluna> documento{
      {"SEQINFADIC", Smallint, NotNull}, {"CODIGOPESSOA", Integer, NotNull}, {"CODIGOMODELO", Varchar(2), NotNull},
      {"SERIE", Varchar(4), NotNull},    {"SUBSERIE", Varchar(2)},           {"NUMERONF", Integer, NotNull},
      {"DATADOCUMENTO", Date, NotNull},  {"CODIGOPRODUTO", Numeric(15)},     {"VALORAJUSTE", Numeric(14, 2), NotNull},
      {"CHAVENFE", Varchar(44)},
  };
  CriarTabela(dm, Format("INFADICAPURACAOICMS%s", uf), Format("%s, SEQINFADIC", camposOutraOperacao),
              ColunasOutraOperacao(seq) + documento);
}

void CriarChavesInfAdicICMS(TnDMConvBase& dm, std::string_view uf, std::string_view mensagem,
                            ChavesInfAdicICMS opcoes) {
  const OpcoesChave acoes{.onDelete = opcoes.onDelete};
  const Chaves chaves{dm, Format("INFADICAPURACAOICMS%s", uf), Format("FKINFADICAPURACAOICMS%s", uf), mensagem};
  // This key doesn't take the chosen delete action: with Cascade, the other four cascade and the
  // one to ESTAB keeps the default.
  if (opcoes.comEstab) chaves.Criar("EST", camposEstab, "ESTAB");
  chaves.Criar("MOD", "CODIGOMODELO", "MODELODOCUMENTOSPED", acoes);
  // Refers to the table of the same state, which must have been created with its primary key
  // before this.
  chaves.Criar("OUT", camposOutraOperacao, Format("OUTRAOPERACAOICMS%s", uf), acoes);
  chaves.Criar("PES", "CODIGOPESSOA", "PESSOA", acoes);
  chaves.Criar("PROD", "CODIGOEMPRESA, CODIGOPRODUTO", "PRODUTO", acoes);
}

// The key allows a single total per establishment, operation and date, so a new calculation has to
// replace the row rather than add another.
void CriarTabelaTotalICMS(TnDMConvBase& dm, std::string_view uf) {
  const std::vector<Coluna> total{
      {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
      {"DATATOTAL", Date, NotNull},
      {"VALORTOTAL", Numeric(14, 2), NotNull},
  };
  CriarTabela(dm, Format("TOTALICMS%s", uf), "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATATOTAL",
              ColunasEstab() + total);
}

void CriarChavesTotalICMS(TnDMConvBase& dm, std::string_view uf, std::string_view mensagem) {
  const Chaves chaves{dm, Format("TOTALICMS%s", uf), Format("FKTOTALICMS%s", uf), mensagem};
  chaves.Criar("CFGESTABFIS", camposEstab, "CFGESTABFIS");
  chaves.Criar("OPERACAOFIS", "CODIGOOPERACAOFIS", "OPERACAOFIS");
}

// Unlike in the other operations, the fiscal operation is outside the key: SEQ has to tell apart
// all the debits of an establishment on one date, whatever their operation. A layout that gives
// its own final columns replaces the default list, so it must repeat ORIGEMDADO if it wants it.
void CriarTabelaDebitosEspeciaisICMS(TnDMConvBase& dm, std::string_view uf, const LayoutDebitosEspeciaisICMS& layout) {
  const std::vector<Coluna> debito{
      {"DATALCTOFIS", Date, NotNull},       {"SEQ", Integer, NotNull},
      {"CODIGOIMPOSTO", Integer, NotNull},  {"VARIACAOIMPOSTO", Smallint, NotNull},
      {"DATAVCTODEBITO", Date, NotNull},    {"VALORDEBITO", Numeric(14, 2), NotNull},
      {"NUMDOCUMENTO", Varchar(44)},        {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
      {"AJUSTESPED", Varchar(20), NotNull}, {"TIPOTABELASPED", layout.tipoTabelaSped, NotNull},
  };
  const std::vector<Coluna> complemento{
      {"OBSERVDEBITO", Varchar(200)},
      {"CODIGOTABCTBFIS", Smallint},
  };
  CriarTabela(dm, Format("TOTALICMS%sDEBESPECIAIS", uf), "CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, SEQ",
              ColunasEstab() + debito + Se(layout.comSubApuracao, {{"INDSUBAPURACAO", Smallint}}) + complemento +
                  layout.finais);
}

void CriarChavesDebitosEspeciaisICMS(TnDMConvBase& dm, std::string_view uf, std::string_view mensagem) {
  const Chaves chaves{dm, Format("TOTALICMS%sDEBESPECIAIS", uf), Format("FKTOTALICMS%sDEBESP", uf), mensagem};
  chaves.Criar("CFGESTABFIS", camposEstab, "CFGESTABFIS");
  chaves.Criar("IMPOSTO", camposImposto, "IMPOSTO");
  chaves.Criar("OPERFIS", "CODIGOOPERACAOFIS", "OPERACAOFIS");
  chaves.Criar("TABCTBFIS", camposTabelaCtb, "TABELACTBFIS");
}

// The flag goes last: it is the source of the new column, and tells a second run that there is work left.
void SubstituirGERADOAPURACAO(TnDMConvBase& dm, std::string_view tabela, int posicao, std::string_view criando,
                              std::string_view excluindo) {
  dm.Reconectar(10, false);
  // A missing flag means that the replacement has already been completed, or that the table never
  // had it; either way there is no source to copy from.
  if (!dm.TabelaCampoExiste(tabela, "GERADOAPURACAO")) return;
  // Every row gets the origin that its flag gives: a column of the customer's of that name that says otherwise stops
  // the step before it changes anything, and one that agrees keeps its values, its empty rows getting the flag's.
  RecusarColunaComOutrosValores(
      dm, {tabela, "ORIGEMDADO", "COALESCE(GERADOAPURACAO, 0)", "1 = 1", Format("%s.GERADOAPURACAO", tabela)});
  dm.IncProgresso(criando);
  // Flags 1, 0 and null become origins 1, 0 and 0. The fill leaves no row null, as the NOT NULL
  // column requires, and touches only empty rows, so a repeated run doesn't rewrite those already
  // filled.
  dm.CriarCampo(
      tabela, "ORIGEMDADO", Smallint,
      {.position = posicao,
       .notNull = true,
       .fill = Format("update %s set ORIGEMDADO = COALESCE(GERADOAPURACAO, 0) where ORIGEMDADO is null", tabela)});
  dm.IncProgresso(excluindo);
  dm.DeletarCampo(tabela, "GERADOAPURACAO");
}

void InserirGrupoOperacaoFis(TnDMConvBase& dm, int grupo, std::string_view descricao, std::string_view uf) {
  // Runs without a transaction of its own. A key violation is foreseen here because the group
  // number may already be taken.
  dm.ExecutarSQL(
      MontarInsert("GRUOPERACAOFIS", "CODIGOGRUOPERACAOFIS, DESCRGRUOPERACAOFIS, SIGLAESTADO", {grupo, descricao, uf}),
      {neKeyViolation});
}

std::span<const LinhaApuracaoICMS> LinhasApuracaoICMS() {
  // Static storage keeps the array alive after the return; the span only points to it.
  static constexpr LinhaApuracaoICMS linhas[]{
      {"Saídas com Débito do Imposto", {.reference = "ICMS 01"}},
      {"DIFA - Débito por Diferencial de Alíquota de Ativo Permanente",
       {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "ICMS 02"}},
      {"DIFA - Débito por Diferencial de Alíquota de Material de Uso ou Consumo",
       {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "ICMS 03"}},
      {"Outros Débitos", {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "ICMS 04"}},
      {"Estorno de Créditos", {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "ICMS 05"}},
      {"Total dos Débitos", {.reference = "ICMS 06"}},
      {"Entradas com Crédito do Imposto", {.reference = "ICMS 07"}},
      {"Outros Créditos", {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "ICMS 08"}},
      {"Estorno de Débitos", {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "ICMS 09"}},
      {"Total dos Créditos", {.reference = "ICMS 10"}},
      {"ICMS A PAGAR NO PERÍODO", {.reference = "ICMS 11"}},
      {"(-) SALDO CREDOR NO PERÍODO", {.reference = "ICMS 12"}},
      {"(-) Saldo Credor do Período Anterior", {.lancaOutraOpe = true, .reference = "ICMS 13"}},
      {"(-) Deduções do Valor do Imposto Apurado",
       {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "ICMS 14"}},
      {"ICMS A PAGAR", {.reference = "ICMS 15"}},
      {"Saldo Credor para Período Seguinte", {.reference = "ICMS 16"}},
      {"DIFA - Débito por Diferencial de Alíquota de Ativo Permanente", {.reference = "ICMS 17"}},
      {"DIFA - Débito por Diferencial de Alíquota de Material de Uso ou Consumo", {.reference = "ICMS 18"}},
      {"ICMS Substituição Tributária", {.reference = "ICMS 19"}},
      {"Débitos Especiais", {.lancaOutraOpe = true, .reference = "ICMS 20"}},
  };
  return linhas;
}

// Takes twenty consecutive codes. With primeira 1000, "ICMS 01" gets 1000 and "ICMS 20" gets 1019,
// so the whole range has to be reserved for the state.
void CriarOperacoesApuracaoICMS(TnDMConvBase& dm, int primeira, int grupo) {
  std::vector<OperacaoSemAjustes> operacoes;
  int operacao = primeira;
  for (const auto& [descricao, opcoes] : LinhasApuracaoICMS())
    operacoes.push_back({operacao++, descricao, grupo, opcoes});
  CriarOperacoesSemAjustes(dm, operacoes);
}

// The code comes from the caller and has to lie outside the twenty of the assessment lines when a
// state has both.
void CriarOperacaoE115(TnDMConvBase& dm, int operacao, int grupo) {
  const OperacaoSemAjustes e115[]{{operacao,
                                   "Informações Adicionais - Valores Declaratórios - E115",
                                   grupo,
                                   {.lancaOutraOpe = true, .reference = "E115"}}};
  CriarOperacoesSemAjustes(dm, e115);
}
