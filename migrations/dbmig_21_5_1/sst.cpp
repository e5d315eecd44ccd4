/*
 * Creates the code lists of diagnostic procedures, dose units and trainings, creates the records
 * that point at them, and reshapes the existing tables of exams, councils, risk factors and work
 * environments. The steps share no state in memory; what one leaves in the database is what the
 * next relies on. A list's table must therefore exist before the table whose foreign key refers to
 * it, and the links between environments and risk factors must go before the factors are reloaded.
 * Where customer data is dropped or overwritten, the user is told what is affected.
 */
#include <map>
#include <set>

#include "host/code_texts.h"
#include "host/named_rows.h"
#include "host/notices.h"
#include "host/safety.h"
#include "passos.h"

// Must come before CriarTabelaExamesComplementares, whose foreign key refers to this table.
// DATAFINAL is left out of the insert, so each listed procedure starts on 2021-01-01 with no end.
void CriarTabelaProcedimentosDiagnosticos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela PROCEDIMENTOSDIAGNOSTICOS...");
  CriarTabela(dm, "PROCEDIMENTOSDIAGNOSTICOS", "CODIGOPROCEDIMENTOSDIAG",
              {
                  {"CODIGOPROCEDIMENTOSDIAG", Integer, NotNull},
                  {"DESCRICAOPROCEDIMENTOSDIAG", Varchar(200), NotNull},
                  {"DATAINICIAL", Date, NotNull},
                  {"DATAFINAL", Date},
              });
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo Registros na Tabela PROCEDIMENTOSDIAGNOSTICOS...");
    for (const auto& [codigo, descricao] : TnProcedimentosDiagnosticosEnum::Membros()) {
      // The key violation is tolerated so that a repeated run gets past the codes already there:
      // the row present keeps its text and dates, and only the codes still lacking are added.
      dm.ExecutarSQL(
          MontarInsert("PROCEDIMENTOSDIAGNOSTICOS", "CODIGOPROCEDIMENTOSDIAG, DESCRICAOPROCEDIMENTOSDIAG, DATAINICIAL",
                       {codigo, descricao, 2021y / 1 / 1}),
          {neKeyViolation});
    }
  });
}

// The primary key is that of the medical exam plus SEQEXAME, so one exam can have several
// complementary ones: exam (1, 250, 3, 2021-06-10) may hold sequences 1 and 2, but not 1 twice.
void CriarTabelaExamesComplementares(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela FUNCEXAMEMEDCOMPLEM...");
  CriarTabela(dm, "FUNCEXAMEMEDCOMPLEM", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOEXAMEMED, DATAEXAME, SEQEXAME",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOFUNCCONTR", Integer, NotNull},
                  {"CODIGOEXAMEMED", Smallint, NotNull},
                  {"DATAEXAME", Date, NotNull},
                  {"SEQEXAME", Smallint, NotNull},
                  {"DATAREALIZACAOEXAME", Date},
                  {"CODIGOPROCEDIMENTOSDIAG", Integer, NotNull},
                  {"OBSEXAMECOMPLEM", Varchar(999)},
                  {"ORDEXAME", Smallint},
                  {"RESULTADOEXAMECOMPLEM", Smallint},
              });
  dm.IncProgresso("Criando FKFUNCEXAMEMEDECOMPCEXAMEMED na Tabela FUNCEXAMEMEDCOMPLEM...");
  // With Restrict, a procedure that some complementary exam uses can be neither deleted nor given
  // another code.
  CriarChaveEstrangeira(dm, "FUNCEXAMEMEDCOMPLEM", "FKFUNCEXAMEMEDECOMPCEXAMEMED", "CODIGOPROCEDIMENTOSDIAG",
                        "PROCEDIMENTOSDIAGNOSTICOS", {.onDelete = Restrict, .onUpdate = Restrict});
  dm.IncProgresso("Criando FKFUNCEXMEDCPLFUNEXMED na Tabela FUNCEXAMEMEDCOMPLEM...");
  // The four columns are the primary key without SEQEXAME: no complementary exam can exist without
  // its medical exam, and a medical exam that has any cannot be deleted before them.
  CriarChaveEstrangeira(dm, "FUNCEXAMEMEDCOMPLEM", "FKFUNCEXMEDCPLFUNEXMED",
                        "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOEXAMEMED, DATAEXAME", "FUNCEXAMEMED",
                        {.onDelete = Restrict, .onUpdate = Restrict});
}

void CriarCampoTipoConselho(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo TIPOCONSELHOPROFIS na Tabela CONSELHOPROFIS...");
  // The column is NOT NULL, so the rows already there need a value from the fill. The first match
  // wins: "CRM-SP" gives 1, "crea/RJ" gives 4 and "COREN" gives 0. A null SIGLACONSELHO matches
  // neither pattern and also falls to 0. The final IS NULL condition keeps any type already set.
  dm.CriarCampo("CONSELHOPROFIS", "TIPOCONSELHOPROFIS", Smallint,
                {.position = 3,
                 .notNull = true,
                 .fill = "UPDATE CONSELHOPROFIS SET TIPOCONSELHOPROFIS = CASE "
                         "WHEN UPPER(SIGLACONSELHO) LIKE '%CRM%' THEN 1 WHEN UPPER(SIGLACONSELHO) LIKE '%CREA%' THEN 4 "
                         "ELSE 0 END WHERE TIPOCONSELHOPROFIS IS NULL"});
}

// The three new columns accept null, so the exams already recorded need no fill.
// CODIGOCORPOCLINICO has to be created before the foreign key that is built on it.
void AlterarTabelaExamesMedicos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo FKFUNCEXAMEMEDNATUREZAEXAME da Tabela FUNCEXAMEMED...");
  dm.DeletarCONSTRAINTS("FUNCEXAMEMED", "FKFUNCEXAMEMEDNATUREZAEXAME");
  dm.IncProgresso("Removendo FKFUNCEXAMEMEDOUTRAEMP da Tabela FUNCEXAMEMED...");
  dm.DeletarCONSTRAINTS("FUNCEXAMEMED", "FKFUNCEXAMEMEDOUTRAEMP");
  dm.IncProgresso("Criando Campos na Tabela FUNCEXAMEMED...");
  dm.CriarCampo("FUNCEXAMEMED", "AUTORIZOU", Char(1), {.position = 13});
  dm.CriarCampo("FUNCEXAMEMED", "CODIGOCORPOCLINICO", Smallint, {.position = 10});
  dm.CriarCampo("FUNCEXAMEMED", "RESULTADOASO", Smallint, {.position = 5});
  dm.IncProgresso("Criando FKFUNCEXAMEMEDCORPOCLINICO na Tabela FUNCEXAMEMED...");
  // Cascade on delete means that removing a CORPOCLINICO row takes with it the exams that name it.
  // An exam that has complementary exams blocks this, because their foreign key is Restrict, and
  // then the whole delete is refused.
  CriarChaveEstrangeira(dm, "FUNCEXAMEMED", "FKFUNCEXAMEMEDCORPOCLINICO", "CODIGOCORPOCLINICO", "CORPOCLINICO",
                        {.onDelete = Cascade, .onUpdate = Restrict});
}

// DATAINICIAL is part of the key, so the same CODIGORESPONSAVEL can appear again in a company with
// another start date. CODIGOFUNCCONTR and CODIGOTERC both accept null, and a null one leaves its
// foreign key unchecked: a row can name a contract without a third party, or the reverse.
void CriarTabelaResponsaveis(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela SSTRESPONSAVEL...");
  CriarTabela(dm, "SSTRESPONSAVEL", "CODIGOEMPRESA, DATAINICIAL, CODIGORESPONSAVEL",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"DATAINICIAL", Date, NotNull},
                  {"CODIGORESPONSAVEL", Smallint, NotNull},
                  {"TIPORESPONSAVEL", Smallint, NotNull},
                  {"CODIGOFUNCCONTR", Integer},
                  {"CODIGOTERC", Integer},
                  {"PROGRAMASOBRESPONSABILIDADE", Varchar(10)},
              });
  dm.IncProgresso("Criando FKSSTRESPONSAVELFUNCCONTRATO na Tabela SSTRESPONSAVEL...");
  // CODIGOEMPRESA serves both the primary key and this link, so the contract named has to belong
  // to the row's own company.
  CriarChaveEstrangeira(dm, "SSTRESPONSAVEL", "FKSSTRESPONSAVELFUNCCONTRATO", "CODIGOEMPRESA, CODIGOFUNCCONTR",
                        "FUNCCONTRATO");
  dm.IncProgresso("Criando FKSSTRESPONSAVELTERCEIRO na Tabela SSTRESPONSAVEL...");
  CriarChaveEstrangeira(dm, "SSTRESPONSAVEL", "FKSSTRESPONSAVELTERCEIRO", "CODIGOTERC", "TERCEIRO");
}

// This list has no validity dates, only code and text. As with the procedures, a code already in
// the table is passed over and keeps the text it has.
void CriarTabelaUnidadesDeMedida(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela DOSEUNIDMEDIDAAGENTE...");
  CriarTabela(dm, "DOSEUNIDMEDIDAAGENTE", "CODIGODOSEUNIDADE",
              {
                  {"CODIGODOSEUNIDADE", Smallint, NotNull},
                  {"DESCRICAODOSEUNIDADE", Varchar(255), NotNull},
              });
  dm.IncProgresso("Inserindo Registros na Tabela DOSEUNIDMEDIDAAGENTE...");
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    for (const auto& [codigo, descricao] : TnDoseUnidMedidaAgenteEnum::Membros()) {
      dm.ExecutarSQL(
          MontarInsert("DOSEUNIDMEDIDAAGENTE", "CODIGODOSEUNIDADE, DESCRICAODOSEUNIDADE", {codigo, descricao}),
          {neKeyViolation});
    }
  });
}

// Has to run before RecarregarFatoresRisco: that step deletes factors from FATORRISCO, and links
// still pointing at them would stand in its way.
void RemoverFatoresRiscoDosAmbientes(TnDMConvBase& dm) {
  // The links go for the new list of risk factors: not before the release knows that it has it.
  TnFatorRiscoEnum::GetNames();
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo FKAMBFATORRISCOAMBIENTETRAB da Tabela AMBIENTETRABFATORRISCO...");
  dm.DeletarCONSTRAINTS("AMBIENTETRABFATORRISCO", "FKAMBFATORRISCOAMBIENTETRAB");
  dm.IncProgresso("Removendo FKAMBFATORRISCOFATORRISCO da Tabela AMBIENTETRABFATORRISCO...");
  dm.DeletarCONSTRAINTS("AMBIENTETRABFATORRISCO", "FKAMBFATORRISCOFATORRISCO");
  dm.IncProgresso("Removendo Tabela AMBIENTETRABFATORRISCO...");
  // Told while the table is still there, since after the drop nothing would be left to tell of.
  AvisarExclusao(dm, "AMBIENTETRABFATORRISCO",
                 "os fatores de risco dos ambientes de trabalho passam a seguir a tabela 24 do eSocial");
  dm.DeletarTabela("AMBIENTETRABFATORRISCO");
}

// Works in two passes. The first reads every row of FATORRISCO and sorts it, by trimmed code, into
// those to delete and those to keep, noting starts and texts. The second, in one transaction,
// stores the replaced texts, deletes, then inserts or updates following the order of the list, and
// tells the user. The changes of column come before the test for an empty list, so they are made
// even when no row is touched.
void RecarregarFatoresRisco(TnDMConvBase& dm) {
  // The two vectors are read in parallel: descricoes[i] is the text of codigos[i], so neither may
  // be sorted or filtered without the other.
  const std::vector<std::string> codigos = TnFatorRiscoEnum::GetNames();
  const std::vector<std::string> descricoes = TnFatorRiscoEnum::GetValues();

  dm.Reconectar(10, false);
  AvisarExclusaoCampo(dm, "FATORRISCO", "SINTETICA");
  dm.IncProgresso("Removendo Campo SINTETICA da Tabela FATORRISCO...");
  dm.DeletarCampo("FATORRISCO", "SINTETICA");
  dm.IncProgresso("Criando Campo DATAFINAL na Tabela FATORRISCO...");
  dm.CriarCampo("FATORRISCO", "DATAFINAL", Date, {.position = 5});

  // The old rows go only for new ones: not without the list, and not in a transaction of their own.
  if (codigos.empty()) return;
  const std::set<std::string> naLista(codigos.begin(), codigos.end());
  // The two collect the same rows for different uses: foraDaLista holds the trimmed code and text
  // for the notice, excluidos the code exactly as stored, for the DELETE.
  Nomeados foraDaLista;
  std::vector<std::string> excluidos;
  // A factor of the list that was there keeps the start it had where it is earlier: what was recorded under it from
  // then on stays valid. Its text is the list's, and the user is told which factors had another. The row itself
  // stays, with all else it holds; each is found again by the code it has.
  constexpr TDate inicioDaLista = 2021y / 1 / 1;
  // From the trimmed code to the codes as stored. It holds a vector because rows such as 'X1' and
  // 'X1 ' may differ only in blanks and stand for the same factor of the list.
  std::map<std::string, std::vector<std::string>> existentes;
  // Each code's start as its day, and as the row holds it: on PostgreSQL an endless '-infinity', which comes before any
  // day, is kept as the customer gave it.
  std::map<std::string, std::pair<TDate, Variant>> inicios;
  std::map<std::string, std::string> textos;
  for (const Registro& fator :
       ExecutarSQL("SELECT CODIGOFATORRISCO, DESCRFATORRISCO, DATAINICIAL FROM FATORRISCO ORDER BY 1")) {
    // The stored code is kept beside the trimmed one: the list is searched with the trimmed code,
    // while the WHERE clauses need the stored one to find the row again.
    const std::string proprio = fator["CODIGOFATORRISCO"].AsString();
    const std::string codigo = Trim(proprio);
    if (!naLista.contains(codigo)) {
      foraDaLista.Incluir(Format("%s (\"%s\")", codigo, Trim(fator["DESCRFATORRISCO"].AsString())));
      excluidos.push_back(proprio);
      continue;
    }
    existentes[codigo].push_back(proprio);
    const Variant& proprioInicio = fator["DATAINICIAL"];
    // A row without a start counts as starting with the list, so it takes 2021-01-01 below.
    const TDate dia = proprioInicio.IsNull() ? inicioDaLista : FimDoRegistro(proprioInicio);
    // Only an earlier start survives: 2019-03-10 stays, while 2021-07-01 is brought back to
    // 2021-01-01. The day serves for comparing and the Variant for writing back.
    const auto inicio =
        dia < inicioDaLista ? std::pair(dia, proprioInicio) : std::pair(inicioDaLista, Variant(inicioDaLista));
    // Where several rows share a trimmed code, the earliest start wins: 2020-05-01 and 2018-02-01
    // give 2018-02-01, which the update then writes to all of them.
    if (const auto outro = inicios.find(codigo); outro == inicios.end() || inicio.first < outro->second.first)
      inicios[codigo] = inicio;
    textos[codigo] = fator["DESCRFATORRISCO"].IsNull() ? std::string() : fator["DESCRFATORRISCO"].AsString();
  }
  Nomeados outrosTextos;
  // The texts that the list's replace, by code, which the customer finds whole after the run.
  std::vector<std::pair<std::string, std::string>> substituidos;
  // Goes through the list rather than the table, so the notice follows the list's order. A code
  // not found in textos is new and has no text to lose.
  for (std::size_t i = 0; i < codigos.size(); ++i) {
    const auto texto = textos.find(codigos[i]);
    if (texto != textos.end() && TextoProprio("FATORRISCO", "DESCRFATORRISCO", texto->second, descricoes[i])) {
      outrosTextos.Incluir(Format("%s (era \"%s\")", codigos[i], texto->second));
      substituidos.emplace_back(codigos[i], texto->second);
    }
  }

  dm.Reconectar(10, false);
  dm.IncProgresso("Excluindo Registros da Tabela FATORRISCO...");
  EmTransacao(dm, [&] {
    // Stored ahead of the updates below, after which the table no longer holds these texts.
    for (const auto& [codigo, texto] : substituidos)
      GuardarTextoDoCliente("FATORRISCO", "DESCRFATORRISCO", codigo, texto);
    // Unlike the insert below, the delete tolerates no error: a factor that another table still
    // refers to stops the step instead of being passed over.
    for (const std::string& codigo : excluidos)
      dm.ExecutarSQL(FormatSQL("DELETE FROM FATORRISCO WHERE CODIGOFATORRISCO = %s", codigo));
    dm.IncProgresso("Inserindo Registros na Tabela FATORRISCO...");
    for (std::size_t i = 0; i < codigos.size(); ++i) {
      const auto proprios = existentes.find(codigos[i]);
      // Only a code that no row had is inserted. The others are updated in place, so whatever
      // refers to them stays valid, and DATAFINAL is not touched.
      if (proprios == existentes.end()) {
        dm.ExecutarSQL(MontarInsert("FATORRISCO", "CODIGOFATORRISCO, DESCRFATORRISCO, DATAINICIAL",
                                    {codigos[i], descricoes[i], inicioDaLista}),
                       {neKeyViolation});
        continue;
      }
      for (const std::string& proprio : proprios->second) {
        dm.ExecutarSQL(
            FormatSQL("UPDATE FATORRISCO SET DESCRFATORRISCO = %s, DATAINICIAL = %s WHERE CODIGOFATORRISCO = %s",
                      descricoes[i], inicios.at(codigos[i]).second, proprio));
      }
    }
    // Told in the transaction of the change, so that a run cut off after its commit cannot lose it.
    const auto avisar = [](const Nomeados& fatores, std::string_view oQue) {
      // No notice is given for an empty set, as in a database that held only factors of the list.
      if (!fatores.Vazio()) {
        Avisar(Format("FATORRISCO: %d fator(es) de risco %s (CODIGOFATORRISCO: %s).", fatores.Quantidade(), oQue,
                      fatores.Texto()));
      }
    };
    avisar(foraDaLista, "que a tabela 24 do eSocial não tem foram excluído(s)");
    if (!outrosTextos.Vazio()) {
      Avisar(
          Format("FATORRISCO: %d fator(es) de risco tiveram a descrição substituída pela da tabela 24 do eSocial "
                 "(CODIGOFATORRISCO: %s). %s",
                 outrosTextos.Quantidade(), outrosTextos.Texto(), OndeFicamOsTextosDoCliente));
    }
  });
}

// Must come before CriarTabelaTreinamentosFuncionario, which refers to this table. DATAINICIAL
// accepts null here, though the rows inserted below all start on 2021-01-01.
void CriarTabelaTreinamentos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela TREINAMENTO...");
  CriarTabela(dm, "TREINAMENTO", "CODIGOTREINAMENTO",
              {
                  {"CODIGOTREINAMENTO", Integer, NotNull},
                  {"DESCRICAOTREINAMENTO", Varchar(200), NotNull},
                  {"DATAINICIAL", Date},
                  {"DATAFINAL", Date},
              });
  dm.IncProgresso("Inserindo Registros na Tabela TREINAMENTO...");
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    for (const auto& [codigo, descricao] : TnTreinamentoEnum::Membros()) {
      dm.ExecutarSQL(MontarInsert("TREINAMENTO", "CODIGOTREINAMENTO, DESCRICAOTREINAMENTO, DATAINICIAL",
                                  {codigo, descricao, 2021y / 1 / 1}),
                     {neKeyViolation});
    }
  });
}

// The description of a work environment narrows to 200 characters.
void RecusarAmbientesLongos() {
  // Each text is compared with its own first 200 characters: one of exactly 200 equals them and
  // passes, one with a letter in position 201 does not. A null description passes too, since a
  // comparison with null is never true.
  std::vector<std::string> longos;
  for (const Registro& ambiente : ExecutarSQL(
           "select CODIGOEMPRESA, CODIGOAMBIENTETRAB from AMBIENTETRAB "
           "where DESCRAMBIENTETRAB <> {LEFT(DESCRAMBIENTETRAB, 200)} order by CODIGOEMPRESA, CODIGOAMBIENTETRAB"))
    longos.push_back(Format("(%s, %s)", ambiente["CODIGOEMPRESA"], ambiente["CODIGOAMBIENTETRAB"]));
  // All the long ones are gathered before the throw, so the user gets them in a single message, as
  // in "(1, 12), (3, 4)", and need not convert once for each.
  if (!longos.empty()) {
    throw Exception(
        Format("A descrição (DESCRAMBIENTETRAB) destes ambientes de trabalho passa de 200 caracteres, o "
               "novo tamanho do campo (empresa, ambiente): %s. Abrevie-as e converta novamente.",
               Join(longos, ", ")));
  }
}

// The order protects the data: foreign keys go first, as they may hold columns that are to be
// dropped; then the lengths are checked, the values about to be lost are told, and only then are
// columns removed and the description narrowed.
void AlterarTabelaAmbientes(TnDMConvBase& dm) {
  // Both loops below run over this one array, so a column added here is told to the user as well
  // as dropped.
  constexpr std::array removidos{"CODIGOEMPRESAESTAB", "CODIGOEMPRESAOUTEMP", "CODIGOESTAB",         "CODIGOOUTEMP",
                                 "DATAINICIAL",        "LOCALAMBIENTE",       "TIPOALTERACAOESOCIAL"};
  // On Oracle the empty text is null.
  const char* semNome = PegarTipoCon() == TTipoCon::Oracle ? "' '" : "''";

  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo FKAMBIENTETRABESTAB da Tabela AMBIENTETRAB...");
  dm.DeletarCONSTRAINTS("AMBIENTETRAB", "FKAMBIENTETRABESTAB");
  dm.IncProgresso("Removendo FKAMBIENTETRABOUTRAEMPEMP da Tabela AMBIENTETRAB...");
  dm.DeletarCONSTRAINTS("AMBIENTETRAB", "FKAMBIENTETRABOUTRAEMPEMP");
  // Checked again before any column goes, so that a stop loses nothing: code of the customer's may have written the
  // table since the release began.
  RecusarAmbientesLongos();
  // The environments leave their establishment and place for those of the eSocial layout: the environments that held
  // a value in each are named, so that the user finds what they held in a copy of the database.
  std::vector<std::string> preenchidos;
  for (const char* campo : removidos) {
    // A column that an earlier, interrupted run has already dropped is passed over, because the
    // query on it would fail.
    if (!dm.TabelaCampoExiste("AMBIENTETRAB", campo)) continue;
    if (const RegistrosNomeados ambientes = NomearRegistros("AMBIENTETRAB", Format("%s is not null", campo));
        !ambientes.linhas.Vazio())
      preenchidos.push_back(Format("%s (%d%s)", campo, ambientes.linhas.Quantidade(), ambientes.Texto()));
  }
  if (!preenchidos.empty()) {
    // One notice covers all the columns and is given before the first of them is dropped, while
    // the rows can still be named.
    Avisar(
        Format("AMBIENTETRAB: os ambientes de trabalho passam ao leiaute do eSocial, e estes campos foram excluídos "
               "com os valores que tinham (ambientes com valor): %s.",
               Join(preenchidos, "; ")));
  }
  for (const char* campo : removidos) {
    dm.IncProgresso(Format("Removendo o Campo %s da Tabela AMBIENTETRAB...", campo));
    dm.DeletarCampo("AMBIENTETRAB", campo);
  }
  dm.IncProgresso("Alterando o Tipo do Campo DESCRAMBIENTETRAB na Tabela AMBIENTETRAB...");
  // Relies on the check above: a text longer than 200 characters would be refused or cut here.
  dm.MudarTipoCampo("AMBIENTETRAB", "DESCRAMBIENTETRAB", Varchar(200));
  dm.IncProgresso("Alterando Estrutura do Campo DESCRAMBIENTETRAB na Tabela AMBIENTETRAB...");
  // The positions 4 here and 3 below are meant for the table without the seven removed columns, so
  // the moves stay after the removal.
  dm.MudarPosicaoCampo("AMBIENTETRAB", "DESCRAMBIENTETRAB", 4);
  dm.IncProgresso("Alterando Estrutura do Campo NOMEAMBIENTETRAB na Tabela AMBIENTETRAB...");
  // Null names are filled first, or the NOT NULL would be refused. On Oracle the fill is a single
  // space, as an empty text would still count as null there.
  dm.MudarNotNullCampo(
      "AMBIENTETRAB", "NOMEAMBIENTETRAB",
      {.fill = Format("update AMBIENTETRAB set NOMEAMBIENTETRAB = %s where NOMEAMBIENTETRAB is null", semNome)});
  dm.MudarPosicaoCampo("AMBIENTETRAB", "NOMEAMBIENTETRAB", 3);
}

// The start date is in the key, so an employee can repeat a training on another date: training 5
// on 2021-03-01 and on 2022-03-01 gives two rows, but the same date twice is refused.
void CriarTabelaTreinamentosFuncionario(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela FUNCTREINAMENTOCAPACITACAO...");
  CriarTabela(dm, "FUNCTREINAMENTOCAPACITACAO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, CODIGOTREINAMENTO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOFUNCCONTR", Integer, NotNull},
                  {"DATAINICIAL", Date, NotNull},
                  {"CODIGOTREINAMENTO", Integer, NotNull},
              });
  dm.IncProgresso("Criando FKFUNCTREINAMENTOEMPRESA na Tabela FUNCTREINAMENTOCAPACITACAO...");
  CriarChaveEstrangeira(dm, "FUNCTREINAMENTOCAPACITACAO", "FKFUNCTREINAMENTOEMPRESA", "CODIGOEMPRESA", "EMPRESA",
                        {.onDelete = Restrict, .onUpdate = Restrict});
  dm.IncProgresso("Criando FKFUNCTREINAMENTOFUNCCONTRATO na Tabela FUNCTREINAMENTOCAPACITACAO...");
  CriarChaveEstrangeira(dm, "FUNCTREINAMENTOCAPACITACAO", "FKFUNCTREINAMENTOFUNCCONTRATO",
                        "CODIGOEMPRESA, CODIGOFUNCCONTR", "FUNCCONTRATO", {.onDelete = Restrict, .onUpdate = Restrict});
  dm.IncProgresso("Criando FKFUNCTREINAMENTOTREINAMENTO na Tabela FUNCTREINAMENTOCAPACITACAO...");
  // Once an employee's record uses a training, its row in TREINAMENTO can no longer be deleted or
  // given another code.
  CriarChaveEstrangeira(dm, "FUNCTREINAMENTOCAPACITACAO", "FKFUNCTREINAMENTOTREINAMENTO", "CODIGOTREINAMENTO",
                        "TREINAMENTO", {.onDelete = Restrict, .onUpdate = Restrict});
}
