// Release 21.8.3: new settings of payroll, accounting and tax bookkeeping, three objects of the import job, and the
// eSocial message catalogue.

#include <array>
#include <set>

#include "catalogo.h"
#include "frame/jobs.h"
#include "frame/operacoes_fiscais.h"
#include "host/carried_values.h"
#include "host/code_texts.h"
#include "host/notices.h"

namespace {

// The catalogue is compiled in: the include stands between the braces and supplies the array's
// contents. The reader is given sizeof this array as the length, so whatever is in it counts as
// catalogue text, a closing zero included.
constexpr char recursoMensagem[]{
#include "mensagem.inc"
};

// The column is mandatory, so the rows already in the table need a value, which the fill supplies.
// Its IS NULL condition leaves alone rows that have a name by then.
void CriarCampoNomeRelatorio(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo NOMERELATORIO na Tabela CALCAUTOARQEDOC...");
  dm.CriarCampo("CALCAUTOARQEDOC", "NOMERELATORIO", Varchar(30),
                {.position = 16,
                 .notNull = true,
                 .fill = FormatSQL("UPDATE CALCAUTOARQEDOC SET NOMERELATORIO = %s WHERE NOMERELATORIO IS NULL",
                                   "nfpaRREnvelPgtoGrafico")});
}

// Existing settings receive 1, because the column admits no null.
void CriarCampoPossuiPCMSO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo POSSUIPCMSO na Tabela CFGPPPSST...");
  dm.CriarCampo(
      "CFGPPPSST", "POSSUIPCMSO", Smallint,
      {.position = 6, .notNull = true, .fill = "UPDATE CFGPPPSST SET POSSUIPCMSO = 1 WHERE POSSUIPCMSO IS NULL"});
}

// Has to run before PreencherFormaGeracaoPlano. Here every exercise receives the default form, 2,
// and that step then writes over it only where a company chose something else.
void CriarCampoFormaGeracaoPlano(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo FORMAGERACAOPLANOCONTA na Tabela CFGEMPRESACTB...");
  dm.CriarCampo("CFGEMPRESACTB", "FORMAGERACAOPLANOCONTA", Smallint,
                {.position = 18,
                 .notNull = true,
                 .fill = "UPDATE CFGEMPRESACTB SET FORMAGERACAOPLANOCONTA = 2 WHERE FORMAGERACAOPLANOCONTA IS NULL"});
}

// A company's latest choice of another form than the default goes to the exercise in which it was made.
void PreencherFormaGeracaoPlano(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Preenchendo campo FORMAGERACAOPLANOCONTA na Tabela CFGEMPRESACTB...");
  // Without this column there are no earlier choices to carry over, and the queries below would
  // fail. All exercises then keep the 2 they were given.
  if (!dm.TabelaCampoExiste("OPCAOSPEDCTBDET", "FORMAGERACAOPLANOCONTA")) return;
  EmTransacao(dm, [&] {
    // Company by company, since a company may have made a great many choices.
    for (const Registro& empresa :
         ExecutarSQL("SELECT DISTINCT CODIGOEMPRESA FROM OPCAOSPEDCTBDET WHERE FORMAGERACAOPLANOCONTA <> 2 "
                     "ORDER BY CODIGOEMPRESA")) {
      // First() finds a row because the outer query listed the company under the same filter. Say
      // a company chose form 1 on 2019-03-10, form 3 on 2020-05-20 and form 2 on 2021-01-15: the
      // last is filtered out, so 3 is taken with its date, 2020-05-20.
      const Registro opcao =
          ExecutarSQL(FormatSQL("SELECT FORMAGERACAOPLANOCONTA, DATAOPCAO FROM OPCAOSPEDCTBDET "
                                "WHERE FORMAGERACAOPLANOCONTA <> 2 AND CODIGOEMPRESA = %s ORDER BY DATAOPCAO DESC "
                                "{LIMIT(1)}",
                                empresa["CODIGOEMPRESA"]))
              .First();
      // Only the exercise whose dates enclose the choice changes, both ends included; the
      // company's other exercises stay at 2. If none encloses it, the update touches no row and
      // the choice is not carried over.
      dm.ExecutarSQL(FormatSQL("UPDATE CFGEMPRESACTB SET FORMAGERACAOPLANOCONTA = %s "
                               "WHERE CODIGOEMPRESA = %s and %s BETWEEN DATAINICIALEXERC and DATAFINALEXERC",
                               opcao["FORMAGERACAOPLANOCONTA"], empresa["CODIGOEMPRESA"], opcao["DATAOPCAO"]),
                     {neKeyViolation});
    }
  });
}

// The line to end is recognised by its contents here, not by its SEQ as with codes 576 and 18144
// in the neighbouring releases.
void EncerrarOperacao31970(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Alterando data fim da operação 31970...");
    // The application's line of the operation has neither state nor adjustment code.
    EncerrarAjuste(dm, 31970, {.daAplicacao = LinhaDaAplicacao{}}, 2021y / 6 / 30);
  });
}

void CriarOperacaoDebitosEspeciais(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Operação fiscal 1617");
  EmTransacao(dm, [&] {
    CriarOperacaoFis(dm, 1617, "Débitos Especiais", 21, {.lancaOutraOpe = true, .reference = "ICMS 19"});
  });
}

// The two columns share a name but not a shape. In BANCO it is one mandatory character, with 0 for
// the banks already stored; in CAIXACONTA it is an optional text of up to two characters that
// starts out null.
void CriarCamposPostoBeneficiario(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando tabela BANCO...");
  dm.CriarCampo("BANCO", "POSTOBENEFICIARIO", Char(1),
                {.position = 6,
                 .notNull = true,
                 .fill = "update BANCO set POSTOBENEFICIARIO = 0 where POSTOBENEFICIARIO is null"});
  dm.IncProgresso("Alterando tabela CAIXACONTA...");
  dm.CriarCampo("CAIXACONTA", "POSTOBENEFICIARIO", Varchar(2), {.position = 14});
}

// The first fill has no condition, so every adjustment takes the setting of its establishment's
// latest option: with options of 2019-01-01 and 2021-01-01, the one of 2021 counts. An
// establishment without options yields null, which the column admits. The subquery must return a
// single row, so it relies on an establishment having no two options with the same date.
void CriarCamposAjusteBaseCalculo(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo RECEITAENQUADEXCLUSAOBC na tabela EFDAJUSTEBASECALCCONTRIBAPUR");
  dm.CriarCampo("EFDAJUSTEBASECALCCONTRIBAPUR", "RECEITAENQUADEXCLUSAOBC", Smallint,
                // The latest date is sought for the adjustment's establishment, not again for each of its options:
                // Firebird repeated that search for every option of the establishment, for every adjustment.
                {.position = 12,
                 .fill = "UPDATE EFDAJUSTEBASECALCCONTRIBAPUR SET RECEITAENQUADEXCLUSAOBC = "
                         "(select RECEITAENQUADEXCLUSAOBC from OPCAOEFD op "
                         "where op.DATAEFD = (select max(DATAEFD) from OPCAOEFD op2 "
                         "where op2.CODIGOEMPRESA = EFDAJUSTEBASECALCCONTRIBAPUR.CODIGOEMPRESA "
                         "and op2.CODIGOESTAB = EFDAJUSTEBASECALCCONTRIBAPUR.CODIGOESTAB) "
                         "and op.CODIGOEMPRESA = EFDAJUSTEBASECALCCONTRIBAPUR.CODIGOEMPRESA "
                         "and op.CODIGOESTAB = EFDAJUSTEBASECALCCONTRIBAPUR.CODIGOESTAB)"});
  // Every existing row receives this exact text. ZerarIncidenciaAjusteCST in release 21.9.0
  // searches for the same '1;2;3' to replace it, so the two literals must stay identical.
  dm.IncProgresso("Criando campo INCIDENCIAAJUSTECST na tabela EFDAJUSTEBASECALCCONTRIBAPUR");
  dm.CriarCampo("EFDAJUSTEBASECALCCONTRIBAPUR", "INCIDENCIAAJUSTECST", Varchar(10),
                {.position = 13, .fill = "UPDATE EFDAJUSTEBASECALCCONTRIBAPUR SET INCIDENCIAAJUSTECST = '1;2;3'"});
}

// The fill gives existing rows 0, but the column is not mandatory: a row written later without a
// value holds null, not 0.
void CriarCampoDebitoTransferido(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando tabela TOTALSSIMPLESFEDERALRESUMO...");
  dm.CriarCampo(
      "TOTALSSIMPLESFEDERALRESUMO", "DEBTRANSFANT", Numeric(14, 2),
      {.position = 18, .fill = "update TOTALSSIMPLESFEDERALRESUMO set DEBTRANSFANT = 0 where DEBTRANSFANT is null"});
}

// Each ordinal gets its own connection and transaction, so if object 4 fails, objects 2 and 3
// remain registered.
void RegistrarObjetosImportacao(TnDMConvBase& dm) {
  for (int ordinal : {2, 3, 4}) {
    const TnObjetoJobs objeto = TnTipoJobsImpExpDiversoLayoutHelperObjeto(ordinal);
    dm.Reconectar(10, false);
    AnunciarRegistroJob(dm, objeto.descricao);
    EmTransacao(dm, [&] { InserirJobObjeto(dm, objeto); });
  }
}

// A Char is padded with blanks up to its 100 characters, so a reader has to trim the text before
// comparing or showing it. Existing rows hold null.
void CriarCampoLogDesativacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo LOGDESATIVACAO na tabela JOBCONFIGURACAO");
  dm.CriarCampo("JOBCONFIGURACAO", "LOGDESATIVACAO", Char(100), {.position = 10});
}

void RemoverConfiguracoesPainelJobs(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // A single condition serves the notice and the deletion, so what is told is what goes. Both
  // words must occur, in any order and any case: "PainelJobs" and "jobs_painel" match,
  // "PainelFiscal" does not.
  constexpr std::string_view doPainel = "{LCASE(NOMEOBJETO)} LIKE '%painel%' AND ({LCASE(NOMEOBJETO)} like '%jobs%')";
  EmTransacao(dm, [&] {
    dm.IncProgresso("Removendo dados CFGUSUARIO do Davo...");
    // Has to precede the DELETE, after which the condition would find nothing to tell.
    AvisarConfiguracoesExcluidas("o painel de jobs mudou", doPainel);
    dm.ExecutarSQL(Format("DELETE FROM CFGUSUARIO WHERE %s", doPainel));
  });
}

/// Where the catalogue has no text, the one in the database stays; failing that too, a label stands in.
std::string TextoDaMensagem(const MensagemESocial& mensagem, const TnClientDataSet& gravadas) {
  if (!mensagem.texto.empty()) return mensagem.texto;
  // The lookup uses the index that RecarregarMensagensESocial sets on the code, so the set must
  // arrive here already indexed. The code is compared as a number: "0101" finds 101.
  const auto gravada = gravadas.FindKey({std::stoi(mensagem.codigo)});
  if (!gravada.empty() && !gravada.front()["DESCRICAO"].IsNull()) return gravada.front()["DESCRICAO"].AsString();
  return Format("Mensagem do sistema eSocial, código %s", mensagem.codigo);
}

// Replaces the whole table by the embedded catalogue within one transaction. Everything that needs
// the old rows comes first: the codes about to vanish, the texts and statuses about to be
// replaced, and the customer's own columns. Only then are the deletion and the inserts carried
// out, so a failure part of the way leaves the old messages in place.
void RecarregarMensagensESocial(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo Códigos Mensagens do sistema e-Social.");
    dm.IncProgresso("Atualizando Tabela MENSAGEMSISTEMAESOCIAL...");
    // Holds the old rows for two uses: the comparison with the catalogue, and the text that
    // TextoDaMensagem falls back on where the catalogue has none.
    TnClientDataSet gravadas =
        ExecutarSQL("select CODIGOMSGSISTEMAESOCIAL, STATUSTRANSACAOESOCIAL, DESCRICAO from MENSAGEMSISTEMAESOCIAL");
    gravadas.SetIndexFieldNames("CODIGOMSGSISTEMAESOCIAL");

    // A line without two bars throws here, before any row has been changed.
    const auto catalogo = LerCatalogo({recursoMensagem, sizeof recursoMensagem});
    // The table becomes the catalogue: a code of the customer's that it lacks goes, and is named.
    std::set<std::int64_t> codigos;
    // Codes are text in the catalogue and numbers in the table, so they are compared as numbers. A
    // code that does not begin with a number makes stoi throw, still ahead of the deletion.
    for (const MensagemESocial& mensagem : catalogo) codigos.insert(std::stoi(mensagem.codigo));
    std::vector<std::string> foraDoCatalogo;
    for (const Registro& gravada : ExecutarSQL("select CODIGOMSGSISTEMAESOCIAL from MENSAGEMSISTEMAESOCIAL "
                                               "order by CODIGOMSGSISTEMAESOCIAL")) {
      if (!codigos.contains(gravada["CODIGOMSGSISTEMAESOCIAL"].AsInteger()))
        foraDoCatalogo.push_back(gravada["CODIGOMSGSISTEMAESOCIAL"].AsString());
    }
    if (!foraDoCatalogo.empty()) {
      Avisar(
          Format("MENSAGEMSISTEMAESOCIAL: a tabela passa a ser o catálogo de mensagens do eSocial; %d código(s) "
                 "que ele não tem foram excluídos: %s.",
                 foraDoCatalogo.size(), Join(foraDoCatalogo, ", ")));
    }

    // The catalogue's text and status go over those of a code that the table holds; one that held others is named
    // with what it held. Status 99 is the one the application gives a code it does not know (the catalogue's own for
    // code 0), not a choice of the customer's.
    Nomeados substituidas;
    bool textoSubstituido = false;
    for (const MensagemESocial& mensagem : catalogo) {
      const auto gravada = gravadas.FindKey({std::stoi(mensagem.codigo)});
      // A code new to the table replaces nothing, so there is nothing to tell about it.
      if (gravada.empty()) continue;
      const Variant& situacao = gravada.front()["STATUSTRANSACAOESOCIAL"];
      const Variant& texto = gravada.front()["DESCRICAO"];
      std::vector<std::string> era;
      if (!situacao.IsNull() && situacao.AsInteger() != 99 && situacao.AsInteger() != std::stoi(mensagem.status))
        era.push_back(Format("situação %s", situacao));
      // The customer's text is kept whole.
      if (!mensagem.texto.empty() && !texto.IsNull() &&
          TextoProprio("MENSAGEMSISTEMAESOCIAL", "DESCRICAO", texto.AsString(), mensagem.texto)) {
        era.push_back(Format("\"%s\"", texto.AsString()));
        GuardarTextoDoCliente("MENSAGEMSISTEMAESOCIAL", "DESCRICAO",
                              gravada.front()["CODIGOMSGSISTEMAESOCIAL"].AsString(), texto.AsString());
        // Set only when a text was really put aside, so that the notice says where such texts are
        // kept only if there are some.
        textoSubstituido = true;
      }
      // With code 101 stored as status 2 and the customer's text "Erro X", and a catalogue status
      // of 1, the entry reads: 101 (era situação 2, "Erro X"). If only the status differs, the
      // text part is left out.
      if (!era.empty()) {
        substituidas.Incluir(
            Format("%s (era %s)", gravada.front()["CODIGOMSGSISTEMAESOCIAL"].AsString(), Join(era, ", ")));
      }
    }
    if (!substituidas.Vazio()) {
      Avisar(
          Format("MENSAGEMSISTEMAESOCIAL: %d código(s) receberam o texto e a situação do catálogo do eSocial em "
                 "lugar do que tinham: %s.%s",
                 substituidas.Quantidade(), substituidas.Texto("; "),
                 textoSubstituido ? " " + std::string(OndeFicamOsTextosDoCliente) : std::string()));
    }

    // A column of the customer's on the table goes empty with the rows that the catalogue writes again.
    constexpr std::array<std::string_view, 3> gravados{"CODIGOMSGSISTEMAESOCIAL", "STATUSTRANSACAOESOCIAL",
                                                       "DESCRICAO"};
    // The list must match the columns written by the inserts below; a column left out of it would
    // count as one of the customer's.
    AvisarValoresQueSeVaoComOsRegistros("MENSAGEMSISTEMAESOCIAL", gravados);

    TConvBlockCommand lote;
    dm.IncProgresso("Limpando a Tabela MENSAGEMSISTEMAESOCIAL...");
    // Must be the first command of the batch: the inserts reuse codes that the old rows still
    // occupy.
    lote.AddCommand("DELETE FROM MENSAGEMSISTEMAESOCIAL");
    for (const MensagemESocial& mensagem : catalogo) {
      dm.IncProgresso(Format("Inserindo Registro na tabela MENSAGEMSISTEMAESOCIAL código : %s", mensagem.codigo));
      lote.AddCommand(
          MontarInsert("MENSAGEMSISTEMAESOCIAL", "CODIGOMSGSISTEMAESOCIAL, STATUSTRANSACAOESOCIAL, DESCRICAO",
                       {std::stoi(mensagem.codigo), std::stoi(mensagem.status), TextoDaMensagem(mensagem, gravadas)}));
    }
    lote.ExecutarCommands();
  });
}

void ConverterFolha(TnDMConvBase& dm) {
  CriarCampoNomeRelatorio(dm);
  CriarCampoPossuiPCMSO(dm);
}

void ConverterContabilidade(TnDMConvBase& dm) {
  CriarCampoFormaGeracaoPlano(dm);
  PreencherFormaGeracaoPlano(dm);
}

void ConverterOperacoesEBancos(TnDMConvBase& dm) {
  EncerrarOperacao31970(dm);
  CriarOperacaoDebitosEspeciais(dm);
  CriarCamposPostoBeneficiario(dm);
}

void ConverterFiscal(TnDMConvBase& dm) {
  CriarCamposAjusteBaseCalculo(dm);
  CriarCampoDebitoTransferido(dm);
}

void ConverterJobs(TnDMConvBase& dm) {
  RegistrarObjetosImportacao(dm);
  CriarCampoLogDesativacao(dm);
  RemoverConfiguracoesPainelJobs(dm);
}

void ConverterMensagens(TnDMConvBase& dm) { RecarregarMensagensESocial(dm); }

}  // namespace

// The steps build on the schema that release 21.8.2 leaves behind.
std::uint32_t Anterior() { return VerStrToLongWord("21.8.2.0", 4); }

void Converter(TnDMConvBase& dm) {
  ExecutarSequenciadores(dm, {ConverterFolha, ConverterContabilidade, ConverterOperacoesEBancos, ConverterFiscal,
                              ConverterJobs, ConverterMensagens});
}
