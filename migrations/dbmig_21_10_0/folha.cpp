/*
 * Converts the payroll tables: it fills and rebuilds the pay items' history, adds service and
 * calculation-type rows, and creates the SINDDISSIDIO tables with their link from FUNCSALARIO. The
 * functions that change the database begin by reconnecting, and row changes run in a transaction
 * together with any notice of values they overwrite. The IRRF condition is shared by the history's
 * first update and its later rebuild, so both must pick the same lines. The update and the removal
 * of the tax columns have to come before the rebuild, which deletes the lines they compare. The
 * SINDDISSIDIO tables must exist before FUNCSALARIO can refer to them.
 */
#include "host/carried_values.h"
#include "host/named_rows.h"
#include "host/notices.h"
#include "passos.h"

namespace {

constexpr std::string_view prefixosSemIRRF[]{"03.01.01", "03.01.02", "03.01.07", "03.01.08", "03.01.09", "03.01.11",
                                             "03.01.13", "03.01.50", "03.01.51", "03.02.50", "98.02.03", "98.03.02",
                                             "97.02.02", "97.09.04", "97.09.05", "97.09.06"};

// The calculation type of the draft of wage differences, to which the later releases link the pay items.
constexpr int tipoDiferencasSalariais = 5;
// Both written and compared: TipoCalculoDoClienteNoCodigo5 recognises the release's own row by
// this text, so an insert with a different text would make a second run stop on that row.
constexpr std::string_view textoDiferencasSalariais = "Apuração Dif. Salariais - Rascunho do Cálculo";

// The pay items whose history takes incidence 9 of the IRRF, as a condition on EVENTO.
std::string EventoSemIRRF() {
  // The terms are joined by OR with no outer parentheses, so whoever puts the result beside an AND
  // has to wrap it.
  std::string condicao = "EVENTO.INCIDESOCIALIRRF = 0";
  // The doubled percent sign leaves one in the pattern: "03.01.01" becomes the SQL text
  // '03.01.01%'.
  for (std::string_view prefixo : prefixosSemIRRF)
    condicao += FormatSQL(" OR EVENTO.CODIGOESTRUT LIKE %s", Format("%s%%", prefixo));
  return condicao;
}

// A history line of such an item, as a condition on EVENTOHISTORICO under `alias`.
std::string DeEventoSemIRRF(std::string_view alias) {
  // The parentheses keep the OR terms under the CODIGOEVENTO match; without them one item with a
  // listed prefix would make the condition true for every history line. A line whose item no
  // longer exists never qualifies.
  return Format("EXISTS (SELECT 1 FROM EVENTO WHERE EVENTO.CODIGOEVENTO = %s.CODIGOEVENTO AND (%s))", alias,
                EventoSemIRRF());
}

}  // namespace

// Sets incidence 9 on the lines picked through their item in EVENTO, not through their own value,
// so a repeated run picks the same lines and writes the same result.
void AtualizarIncidenciaIRRFHistorico(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando incidência de IRRF da tabela EVENTOHISTORICO...");
  // The notice and the update share one transaction, with the reading first, because the old
  // values can't be read once the update has run.
  EmTransacao(dm, [&] {
    // The history is written again from the pay items further on, each line with its item's incidence: a line's own,
    // where it had another, is told here, before this update writes over it. A run that goes on after this one was
    // cut off finds the incidence that this update wrote, and told it then.
    if (PrimeiraExecucaoDaVersao()) {
      // Holds the column's name, the expression for what the line had and the expression for what
      // will stay.
      const ValorDeixado incidencia[]{{"INCIDESOCIALIRRF", "H.INCIDESOCIALIRRF", "E.INCIDESOCIALIRRF"}};
      // IS DISTINCT FROM treats null as a value: a line with null against an item with 0 is told,
      // while null against null is not.
      const ValoresQueSeVao linhas = NomearValoresQueSeVao(
          "EVENTOHISTORICO H JOIN EVENTO E ON E.CODIGOEVENTO = H.CODIGOEVENTO",
          "H.CODIGOEVENTO, H.DATAINICIAL, H.SEQUENCIA", incidencia,
          Format("%s AND H.INCIDESOCIALIRRF IS DISTINCT FROM E.INCIDESOCIALIRRF", DeEventoSemIRRF("H")));
      if (!linhas.linhas.Vazio()) {
        Avisar(
            Format("EVENTOHISTORICO: %d linha(s) do histórico dos eventos tinham uma incidência do IRRF diferente "
                   "da do seu evento, que o histórico refeito por esta versão não guarda (CODIGOEVENTO, "
                   "DATAINICIAL, SEQUENCIA: %s).%s",
                   linhas.linhas.Quantidade(), linhas.linhas.Texto("; "), linhas.Onde()));
      }
    }
    dm.ExecutarSQL(
        Format("UPDATE EVENTOHISTORICO SET INCIDESOCIALIRRF = 9 WHERE %s", DeEventoSemIRRF("EVENTOHISTORICO")));
  });
}

// A key violation is tolerated row by row, so a service code that already exists keeps its row as
// it is.
void InserirServicosTerceiros(TnDMConvBase& dm) {
  struct Servico {
    int codigo;
    std::string_view descricao;
    int origemGPS;
    int eventoESocial;
  };
  // The fields are unpacked by position in the loop below, so their order here must follow the
  // struct.
  constexpr Servico servicos[]{
      {9011, "CÔNGRUA - Minist. conf. relig. (Não Desconta IRRF)", 12, 3525},
      {9012, "CÔNGRUA - Minist. conf. relig.", 12, 3525},
      {9013, "Direitos Autorais e Intelectuais", 13, 2510},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo dados na tabela SERVICOTERC...");
  EmTransacao(dm, [&] {
    for (const auto& [codigo, descricao, origemGPS, eventoESocial] : servicos) {
      // Values pair with the column names by position: the last service gives 9013, its
      // description, ORIGEMGPS 13, CODIGOEVENTOESOCIAL 2510, then 0, 11, 0, 0 for the incidences
      // and 1 for TIPOEVENTO.
      dm.ExecutarSQL(MontarInsert("SERVICOTERC",
                                  "CODIGOSERVICO, DESCRSERVICO, ORIGEMGPS, CODIGOEVENTOESOCIAL, INCIDESOCIALCP, "
                                  "INCIDESOCIALIRRF, INCIDESOCIALFGTS, INCIDESOCIALCONTRSIND, TIPOEVENTO",
                                  {codigo, descricao, origemGPS, eventoESocial, 0, 11, 0, 0, 1}),
                     {neKeyViolation});
    }
  });
}

void CriarDeducaoINSSCarne(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo VALORDEDUZIRINSSCARNE na Tabela TERCEIROPGTO..");
  // Rows that already exist have no value in a new column, so the fill puts 0 in them for NOT NULL
  // to hold. It touches only nulls, so amounts already entered survive another run.
  dm.CriarCampo("TERCEIROPGTO", "VALORDEDUZIRINSSCARNE", Numeric(14, 2),
                {.position = 40,
                 .notNull = true,
                 .fill = "update TERCEIROPGTO set VALORDEDUZIRINSSCARNE = 0 where VALORDEDUZIRINSSCARNE is null"});
  dm.IncProgresso("Inserindo dados na tabela SERVICOTERC...");
  // Unlike the services inserted by InserirServicosTerceiros, this row names no ORIGEMGPS, and its
  // TIPOEVENTO is 6 instead of 1.
  ExecutarEmTransacao(
      dm,
      MontarInsert("SERVICOTERC",
                   "CODIGOSERVICO, DESCRSERVICO, CODIGOEVENTOESOCIAL, INCIDESOCIALCP, INCIDESOCIALIRRF, "
                   "INCIDESOCIALFGTS, INCIDESOCIALCONTRSIND, TIPOEVENTO",
                   {9070, "INSS Dedução IRRF - Valor Recolhido no Carnê", 9222, 0, 11, 0, 0, 6}),
      {neKeyViolation});
}

// Brings service 9062 to one fixed meaning, whether it has to be changed or created. Only the
// change can lose settings, so only that path compares and gives notice.
void AjustarServico9062(TnDMConvBase& dm) {
  constexpr std::string_view descricao = "Contribuição Parte Empresa - CPP";

  dm.Reconectar(10, false);
  dm.IncProgresso("Ajustando Registro na tabela SERVICOTERC do serviço 9062..");
  EmTransacao(dm, [&] {
    // The default of 1 stands for a value that is no number, such as null; as it differs from
    // 9062, that case goes to the insert.
    if (VarToIntDef(nDMSQLDataSet.PegarValorCampo("SERVICOTERC", "CODIGOSERVICO", "CODIGOSERVICO = 9062"), 1) == 9062) {
      const TextoDoCodigo servico[]{{9062, descricao}};
      AtualizarTextosDosCodigos(dm, {"SERVICOTERC", "CODIGOSERVICO", "DESCRSERVICO"}, servico);
      // The service may carry the customer's own settings: those that go are told, with what they held.
      const std::pair<const char*, Variant> novos[]{{"TIPOEVENTO", 4},
                                                    {"ORIGEMGPS", 1},
                                                    {"CODIGOEVENTOESOCIAL", Null},
                                                    {"INCIDESOCIALCP", Null},
                                                    {"INCIDESOCIALIRRF", Null},
                                                    {"INCIDESOCIALFGTS", Null},
                                                    {"INCIDESOCIALCONTRSIND", Null}};
      // Collects the old settings that differ from the new ones. The list above repeats the values
      // of the UPDATE below, and the two must be changed together or the notice will be wrong.
      std::vector<std::string> tinha;
      // Read before the UPDATE, since afterwards the row holds only the new values.
      for (const Registro& antes : ExecutarSQL(
               "SELECT TIPOEVENTO, ORIGEMGPS, CODIGOEVENTOESOCIAL, INCIDESOCIALCP, INCIDESOCIALIRRF, INCIDESOCIALFGTS, "
               "INCIDESOCIALCONTRSIND FROM SERVICOTERC WHERE CODIGOSERVICO = 9062")) {
        for (const auto& [campo, novo] : novos) {
          const Variant valor = antes[campo];
          // Skips a setting that stays the same: null matches only null, and numbers are compared
          // as integers. An ORIGEMGPS of 1 is skipped, while an INCIDESOCIALCP of 0 is kept for
          // the notice because its new value is null.
          if (valor.IsNull() ? novo.IsNull() : !novo.IsNull() && valor.AsInteger() == novo.AsInteger()) continue;
          tinha.push_back(Format("%s %s", campo, valor.IsNull() ? std::string("sem valor") : valor.AsString()));
        }
      }
      dm.ExecutarSQL(
          "UPDATE SERVICOTERC SET TIPOEVENTO = 4, ORIGEMGPS = 1, CODIGOEVENTOESOCIAL = NULL, "
          "INCIDESOCIALCP = NULL, INCIDESOCIALIRRF = NULL, INCIDESOCIALFGTS = NULL, "
          "INCIDESOCIALCONTRSIND = NULL WHERE CODIGOSERVICO = 9062",
          {neKeyViolation});
      // On a second run the row already holds the new values, the list is empty and no notice is
      // given.
      if (!tinha.empty()) {
        Avisar(
            Format("SERVICOTERC: o serviço 9062 passou a ser a contribuição da parte da empresa (TIPOEVENTO 4, "
                   "ORIGEMGPS 1), sem evento nem incidências do eSocial; o que tinha e deixou de ter: %s.",
                   Join(tinha, ", ")));
      }
    } else {
      dm.ExecutarSQL(
          MontarInsert("SERVICOTERC", "CODIGOSERVICO, DESCRSERVICO, ORIGEMGPS, TIPOEVENTO", {9062, descricao, 1, 4}),
          {neKeyViolation});
    }
  });
}

// Returns an empty text when code 5 is free or already holds the release's own row, otherwise the
// message to show. It is needed because the later insert tolerates a key violation and would leave
// a customer's type under the code without a word.
std::string TipoCalculoDoClienteNoCodigo5() {
  const TnClientDataSet tipo = ExecutarSQL(
      FormatSQL("select DESCRTIPOCALC from TIPOCALCULO where CODIGOTIPOCALC = %s", tipoDiferencasSalariais));
  if (tipo.IsEmpty()) return {};
  const Variant texto = tipo.First()["DESCRTIPOCALC"];
  // Trimming lets a text padded with blanks still count as the release's own. A null description
  // counts as the customer's and appears as an empty name in the message.
  if (!texto.IsNull() && Trim(texto.AsString()) == textoDiferencasSalariais) return {};
  return Format(
      "TIPOCALCULO: o tipo de cálculo %d, que esta versão cria para a apuração de diferenças salariais (\"%s\") "
      "e a que as seguintes ligam os eventos, já é um tipo do cliente, \"%s\" (CODIGOTIPOCALC: (%d)). Passe esse "
      "tipo de cálculo a outro código e converta novamente.",
      tipoDiferencasSalariais, textoDiferencasSalariais, texto.IsNull() ? std::string() : texto.AsString(),
      tipoDiferencasSalariais);
}

// Relies on TipoCalculoDoClienteNoCodigo5 having been asked first; a key violation here then means
// that the row is left from an earlier run.
void InserirTipoCalculoDiferencasSalariais(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo TIPOCALCULO (Apuração Dif. Salariais - Rascunho do Cálculo)...");
  ExecutarEmTransacao(
      dm,
      MontarInsert("TIPOCALCULO", "CODIGOTIPOCALC, DESCRTIPOCALC", {tipoDiferencasSalariais, textoDiferencasSalariais}),
      {neKeyViolation});
}

// Creates the parent table, then its four detail tables, and adds the foreign keys once all five
// exist.
void CriarTabelasDissidio(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela SINDDISSIDIO... ");
  CriarTabela(dm, "SINDDISSIDIO", "CODIGOSINDDISSIDIO",
              {
                  {"CODIGOSINDDISSIDIO", Integer, NotNull},
                  {"CODIGOSINDICATO", Smallint, NotNull},
                  {"DESCRICAO", Varchar(100)},
                  {"DATABASECALC", Date},
                  {"TIPOINSTRUMENTO", Smallint},
                  {"DATAHOMOLOGACAO", Date, NotNull},
                  {"OBSERVACAO", Varchar(255), NotNull},
                  {"COMPETINI", Date, NotNull},
                  {"COMPETFIM", Date, NotNull},
                  {"PERCAJUSTESAL", Numeric(9, 4), NotNull},
                  {"FORMAPGTO", Smallint},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela SINDDISSIDIOEMPRESA... ");
  // The pair of columns is the key that VincularSalarioAoDissidio later refers to, so it can't be
  // narrowed or reordered alone.
  CriarTabela(dm, "SINDDISSIDIOEMPRESA", "CODIGOSINDDISSIDIO, CODIGOEMPRESA",
              {
                  {"CODIGOSINDDISSIDIO", Integer, NotNull},
                  {"CODIGOEMPRESA", Smallint, NotNull},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela SINDDISSIDIOOUTINF... ");
  // With the parent's code as its whole key, this table holds at most one row for each
  // SINDDISSIDIO row, whereas the other detail tables can hold several.
  CriarTabela(dm, "SINDDISSIDIOOUTINF", "CODIGOSINDDISSIDIO",
              {
                  {"CODIGOSINDDISSIDIO", Integer, NotNull},
                  {"PROCESSO", Varchar(11)},
                  {"PROCESSOANO", Integer},
                  {"VARAJCJ", Varchar(5)},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela SINDDISSIDIOPARCELA... ");
  CriarTabela(dm, "SINDDISSIDIOPARCELA", "CODIGOSINDDISSIDIO, NUMPARCELA",
              {
                  {"CODIGOSINDDISSIDIO", Integer, NotNull},
                  {"NUMPARCELA", Smallint, NotNull},
                  {"COMPET", Date},
                  {"PERCENTUAL", Numeric(9, 4), NotNull},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela SINDDISSIDIOPERCPROP... ");
  CriarTabela(dm, "SINDDISSIDIOPERCPROP", "CODIGOSINDDISSIDIO, COMPET",
              {
                  {"CODIGOSINDDISSIDIO", Integer, NotNull},
                  {"COMPET", Date, NotNull},
                  {"PERCENTUAL", Numeric(9, 4), NotNull},
              });

  dm.Reconectar(10, false);
  for (const char* tabela :
       {"SINDDISSIDIOEMPRESA", "SINDDISSIDIOOUTINF", "SINDDISSIDIOPARCELA", "SINDDISSIDIOPERCPROP"}) {
    dm.IncProgresso(Format("Criando CONSTRAINT FK%0:s para a tabela %0:s... ", tabela));
    // Cascade removes the detail rows together with their SINDDISSIDIO row. The name is the
    // table's with FK before it, as in FKSINDDISSIDIOEMPRESA.
    CriarChaveEstrangeira(dm, tabela, Format("FK%s", tabela), "CODIGOSINDDISSIDIO", "SINDDISSIDIO",
                          {.onDelete = Cascade});
  }
  dm.IncProgresso("Criando CONSTRAINT FKSSINDDISSIDIO para a tabela SINDDISSIDIO... ");
  // The referenced column is named because it differs: CODIGOSINDICATO here is CODIGOSIND in
  // SINDICATO. Deleting a SINDICATO row cascades to its SINDDISSIDIO rows and from there to their
  // details.
  dm.CriarCONSTRAINTS("SINDDISSIDIO", "FKSSINDDISSIDIO", "CODIGOSINDICATO", "SINDICATO", "CODIGOSIND",
                      {.onDelete = Cascade});
}

void VincularSalarioAoDissidio(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGOSINDDISSIDIO na tabela FUNCSALARIO... ");
  // Stays nullable and unfilled: existing salary rows have null here, and a foreign key with a
  // null column isn't checked, so they don't block the constraint below.
  dm.CriarCampo("FUNCSALARIO", "CODIGOSINDDISSIDIO", Integer, {.position = 16});
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando CONSTRAINT FKFUNCSALARIOSSINDDISSIDIOEMP na tabela FUNCSALARIO... ");
  // The key takes in the company, so a salary can only point to a SINDDISSIDIO row that is linked
  // to its own company.
  CriarChaveEstrangeira(dm, "FUNCSALARIO", "FKFUNCSALARIOSSINDDISSIDIOEMP", "CODIGOSINDDISSIDIO, CODIGOEMPRESA",
                        "SINDDISSIDIOEMPRESA");
}

void RemoverOrdemHistoricoEventos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando registros referentes a tabela EVENTOHS");
  RemoverOrdemDoHistorico(dm, "EVENTOHS", "o histórico dos eventos foi refeito");
}

// Compares the tax columns of each history line with its item's, tells the differences, and only
// then drops the columns.
void RemoverCamposTributosHistorico(TnDMConvBase& dm) {
  constexpr std::array campos{"FGTS13",     "FGTSFERIAS",    "FGTSMENSAL", "INSS13",        "INSS13EMP",
                              "INSSFERIAS", "INSSFERIASEMP", "INSSMENSAL", "INSSMENSALEMP", "IRRF13",
                              "IRRFFERIAS", "IRRFLUCRO",     "IRRFMENSAL"};

  dm.Reconectar(10, false);
  // The pay item keeps its own taxes: a line whose taxes were other than its item's loses them with the columns. The
  // item holds them as numbers, the history as texts. A run cut off among the drops tells those that are left.
  std::vector<ValorDeixado> tributos;
  std::vector<std::string> nomes;
  for (const char* campo : campos) {
    // A column dropped by an earlier, interrupted run must stay out of the query, which would fail
    // on its name.
    if (!dm.TabelaCampoExiste("EVENTOHISTORICO", campo)) continue;
    // A customer may have dropped the item's column: the line's values then go with nothing to keep them.
    const std::string doEvento = dm.TabelaCampoExiste("EVENTO", campo) ? Format("CAST(E.%s AS VARCHAR(20))", campo)
                                                                       : std::string("CAST(NULL AS VARCHAR(20))");
    // Casting both sides to text lets a history text '1' equal an item's number 1.
    tributos.push_back({campo, Format("CAST(H.%s AS VARCHAR(20))", campo), doEvento});
    nomes.emplace_back(campo);
  }
  // With no column left, the joined condition would be empty and the query invalid, so there is
  // nothing to compare or tell.
  if (!tributos.empty()) {
    std::vector<std::string> diferentes;
    for (const ValorDeixado& tributo : tributos)
      diferentes.push_back(Format("%s IS DISTINCT FROM %s", tributo.tinha, tributo.fica));
    // The left join keeps lines whose item is gone; their item side is null, so any tax value they
    // hold is told.
    const ValoresQueSeVao linhas =
        NomearValoresQueSeVao("EVENTOHISTORICO H LEFT JOIN EVENTO E ON E.CODIGOEVENTO = H.CODIGOEVENTO",
                              "H.CODIGOEVENTO, H.DATAINICIAL, H.SEQUENCIA", tributos, Join(diferentes, " OR "));
    if (!linhas.linhas.Vazio()) {
      Avisar(
          Format("EVENTOHISTORICO: os campos dos tributos (%s) foram excluídos do histórico dos eventos, e %d "
                 "linha(s) tinham neles valores diferentes dos do seu evento, que os guarda (CODIGOEVENTO, "
                 "DATAINICIAL, SEQUENCIA: %s).%s",
                 Join(nomes, ", "), linhas.linhas.Quantidade(), linhas.linhas.Texto("; "), linhas.Onde()));
    }
  }
  // Goes through the full list, including columns skipped above because they no longer exist.
  for (const char* campo : campos) {
    dm.IncProgresso(Format("Deletando campo %s da tabela EVENTOHISTORICO...", campo));
    dm.DeletarCampo("EVENTOHISTORICO", campo);
  }
}

// Replaces the whole history with one line per pay item, after telling what the old lines held
// that the item doesn't.
void RefazerHistoricoEventos(TnDMConvBase& dm) {
  // Serves as the list of columns to compare, the list of those written, and both column lists of
  // the insert, so each name must exist in EVENTO and in EVENTOHISTORICO.
  constexpr std::string_view copiados =
      "CODIGOEVENTO, DESCREVENTO, TIPOEVENTO, CODIGOEVENTOESOCIAL, INCIDESOCIALCP, INCIDESOCIALIRRF, "
      "INCIDESOCIALFGTS, INCIDESOCIALCONTRSIND, TIPOALTERACAOESOCIAL, CODIGOEVENTOESOCIALDOMESTMEI, DATAHORALCTO, "
      "CODIGOUSUARIO, TETOREMUN";

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Apagando registros da tabela EVENTOHISTORICO...");
    // Each line goes, and the item's line of 01/01/1900 is written with what the item holds: a line is named with
    // what it held otherwise than its item, which the history keeps no more. The line as this release writes it
    // is left out, so that a second run does not count its own. The incidence of the IRRF that the history's first
    // update wrote was told there with what it had been.
    std::vector<std::string> colunas;
    // Splitting at commas leaves blanks around the names, hence the trimming. CODIGOEVENTO is left
    // out because it joins the two tables and already identifies the line.
    for (const std::string& campo : Split(copiados, ',')) {
      if (Trim(campo) != "CODIGOEVENTO") colunas.push_back(Trim(campo));
    }
    std::vector<ValorDeixado> valores;
    for (const std::string& coluna : colunas) {
      valores.push_back({coluna, Format("H.%s", coluna), Format("E.%s", coluna)});
      // For the items of the first update the item's own value stands in for the line's. An item
      // with 0 whose line now holds 9 therefore compares 0 with 0 and isn't told again.
      if (coluna == "INCIDESOCIALIRRF")
        valores.back().tinha =
            Format("CASE WHEN %s THEN E.INCIDESOCIALIRRF ELSE H.INCIDESOCIALIRRF END", DeEventoSemIRRF("H"));
    }
    // These two have no counterpart in EVENTO and are compared with the constants that the insert
    // below writes.
    valores.push_back({"EVENTOMOTIVOALTERACAO", "H.EVENTOMOTIVOALTERACAO", "'1'"});
    valores.push_back({"ALTERACAOESOCIAL", "H.ALTERACAOESOCIAL", "'0'"});
    std::vector<std::string> comoOEvento;
    for (const ValorDeixado& valor : valores)
      comoOEvento.push_back(Format("%s is not distinct from %s", valor.tinha, valor.fica));
    // Only a line dated 01/01/1900 with sequence 1, an existing item and equal values is left out.
    // The same line with sequence 2 is told, and so is one whose item is gone.
    const ValoresQueSeVao descartadas = NomearValoresQueSeVao(
        "EVENTOHISTORICO H LEFT JOIN EVENTO E ON E.CODIGOEVENTO = H.CODIGOEVENTO",
        "H.CODIGOEVENTO, H.DATAINICIAL, H.SEQUENCIA", valores,
        Format("not (H.DATAINICIAL = %s and H.SEQUENCIA = 1 and E.CODIGOEVENTO is not null and %s)",
               ValorParaSQL(1900y / 1 / 1), Join(comoOEvento, " and ")));
    // A column of the customer's on the history goes empty with the lines, also on one that the release writes
    // again as it was.
    std::vector<std::string> escritos;
    // Here CODIGOEVENTO stays in, since the list has to name every column that the insert writes;
    // the rest of the table's columns are the ones to be told.
    for (const std::string& campo : Split(copiados, ',')) escritos.push_back(Trim(campo));
    for (const char* campo : {"DATAINICIAL", "SEQUENCIA", "EVENTOMOTIVOALTERACAO", "ALTERACAOESOCIAL"})
      escritos.emplace_back(campo);
    AvisarValoresQueSeVaoComOsRegistros("EVENTOHISTORICO",
                                        std::vector<std::string_view>(escritos.begin(), escritos.end()));
    // Has to follow both readings above, which need the old lines.
    dm.ExecutarSQL("delete from EVENTOHISTORICO");
    // Both column lists come from the same text, so they can't fall out of step; each item gets
    // 01/01/1900, sequence 1, EVENTOMOTIVOALTERACAO 1 and ALTERACAOESOCIAL 0.
    dm.IncProgresso("Criando novos registros na tabela EVENTOHISTORICO...");
    // Nothing is tolerated: a voided insert would commit an empty history.
    dm.ExecutarSQL(
        Format("insert into EVENTOHISTORICO (%0:s, DATAINICIAL, SEQUENCIA, EVENTOMOTIVOALTERACAO, ALTERACAOESOCIAL) "
               "select %0:s, %1:s, cast(1 as integer), cast(1 as integer), cast(0 as integer) from EVENTO",
               copiados, ValorParaSQL(1900y / 1 / 1)));
    // Told in the transaction of the change, so that a run cut off after its commit cannot lose it.
    if (!descartadas.linhas.Vazio()) {
      Avisar(
          Format("EVENTOHISTORICO: as %d linha(s) do histórico dos eventos foram descartadas (CODIGOEVENTO, "
                 "DATAINICIAL, SEQUENCIA, e o que tinham de diferente do seu evento: %s) e o histórico foi refeito "
                 "com uma linha por evento, a partir do cadastro atual, com início em 01/01/1900.%s",
                 descartadas.linhas.Quantidade(), descartadas.linhas.Texto("; "), descartadas.Onde()));
    }
  });
}
