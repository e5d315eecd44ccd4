/*
 * Creates the tables behind the work-accident reports and fills those that hold codes. Three code
 * tables are filled from the lists of codes below, with texts of our own or published ones; two
 * others share one shape and are filled by a conversion utility. The reports' table comes last,
 * because its foreign keys point at four of the code tables. The settings table stands apart: it
 * is created first and then receives a starting row from each company's latest payroll settings.
 */
#include <map>

#include "host/published_tables.h"
#include "host/safety.h"
#include "passos.h"

namespace {

// Only codes stand here; InserirCodigos finds the text of each. The array takes its size from the
// list, so a code can be added without correcting a count. Zero is a real entry, with the text
// "Não se aplica".
constexpr std::array agentesCausadores{
    0,         302010200, 302010250, 302010300, 302010350, 302010400, 302010450, 302010500, 302010550, 302010600,
    302010650, 302010700, 302010900, 302030900, 302050100, 302050200, 302050300, 302050400, 302050500, 302050600,
    302050700, 302050800, 302050900, 302070100, 302070300, 302070500, 302070700, 302070900, 302090000, 303010040,
    303010080, 303010120, 303010160, 303010200, 303010240, 303010280, 303010320, 303010360, 303010400, 303010440,
    303010480, 303010520, 303010560, 303010600, 303010640, 303010680, 303010720, 303010760, 303010800, 303010900,
    303015050, 303015100, 303015150, 303015200, 303015250, 303015300, 303015350, 303015400, 303015450, 303015500,
    303015550, 303015600, 303015650, 303015700, 303015750, 303015900, 303020040, 303020080, 303020120, 303020160,
    303020200, 303020240, 303020280, 303020320, 303020360, 303020400, 303020440, 303020480, 303020520, 303020560,
    303020600, 303020640, 303020680, 303020720, 303020760, 303020900, 303025300, 303025600, 303025900, 303030050,
    303030100, 303030150, 303030200, 303030250, 303030300, 303030350, 303030400, 303030450, 303030500, 303030900,
    303035300, 303035400, 303035500, 303035600, 303035700, 303035900, 303040100, 303040200, 303040300, 303040400,
    303040500, 303040600, 303040700, 303040750, 303040800, 303040900, 303045200, 303045400, 303045600, 303045900,
    303050200, 303050400, 303050600, 303050900, 303055200, 303055400, 303055600, 303055900, 303060000, 303065000,
    303065300, 303065600, 303065900, 303066300, 303066600, 303070200, 303070400, 303070600, 303070900, 303075100,
    303075150, 303075200, 303075250, 303075300, 303075350, 303075400, 303075450, 303075500, 303075550, 303075600,
    303075650, 303075700, 303075750, 303075800, 303075900, 303090000, 305004100, 305004150, 305004200, 305004250,
    305004300, 305004350, 305004400, 305004450, 305004500, 305004550, 305004600, 305004650, 305004700, 305004750,
    305004900, 305008500, 305008900, 305020000, 305024100, 305024300, 305024500, 305024700, 305024900, 305028000,
    305032000, 305032500, 305036000, 305040100, 305040150, 305040200, 305040250, 305040300, 305040350, 305040400,
    305040450, 305040500, 305040600, 305040650, 305040700, 305040900, 305044000, 305048000, 305048300, 305048400,
    305048500, 305048600, 305048700, 305048900, 305052000, 305056000, 305060000, 305064000, 305064300, 305064400,
    305064500, 305064600, 305064700, 305064900, 305068300, 305068600, 305072000, 305076000, 305090000, 306020000,
    306040000, 306060000, 306090000, 307030100, 307030200, 307030250, 307030300, 307030400, 307030500, 307030600,
    307030900, 307040100, 307040300, 307040500, 307040700, 307040900, 307050900, 307070000, 309000000, 309500000,
    354000000, 354010300, 354010600, 354020000, 354040000, 354050300, 355016000, 355016600, 355016800};

// These lists decide which rows exist: a code that is absent here gets no row, even if a text for
// it is given in the map or in the published table.
constexpr std::array situacoesAcidente{
    200004300, 200004600, 200008300, 200008600, 200008900, 200012200, 200012300, 200012400, 200012500, 200012600,
    200012700, 200012900, 200016300, 200016600, 200016900, 200020100, 200020300, 200020500, 200020700, 200020900,
    200024300, 200024400, 200024500, 200024600, 200024700, 200024900, 200028300, 200028600, 200032200, 200032400,
    200032600, 200032900, 200036000, 200040300, 200040600, 200044300, 200044600, 200048200, 200048400, 200048600,
    200048900, 200052000, 200056000, 200060000, 200064000, 200068000, 200072000, 200072300, 200072600, 200076200,
    200076400, 200076600, 200076900, 200080200, 200080400, 200080600, 200080900, 209000000, 209500000};

// A code repeated in a list would only meet the key violation that InserirCodigos expects, so it
// would not show up as an error.
constexpr std::array partesDoCorpo{
    753030000, 753050000, 753070100, 753070300, 753070500, 753070700, 753070800, 753080000, 753090000,
    753510000, 753510200, 754000000, 755010400, 755010600, 755030000, 755050000, 755070000, 755080000,
    755090000, 756020000, 756030000, 756040000, 756050000, 756060000, 756070000, 756090000, 757010000,
    757010200, 757010400, 757010600, 757030000, 757050000, 757070000, 757080000, 757090000, 758000000,
    758500000, 758520000, 758530000, 758540000, 758550000, 758560000, 758570000, 758590000, 759000000};

/// `campos` are the code, the text and the start date. A text of our own holds over the published one.
void InserirCodigos(TnDMConvBase& dm, std::string_view tabela, std::string_view campos, std::span<const int> codigos,
                    TabelaPublicada publicada, const std::map<int, std::string>& textos) {
  // The values are passed as code, text and date, so `campos` must name its columns in that order
  // whatever the table calls them.
  dm.Reconectar(10, false);
  dm.IncProgresso(Format("Inserindo dados na tabela %s...", tabela));
  EmTransacao(dm, [&] {
    for (int codigo : codigos) {
      // The map is asked first and the published table only for the remaining codes. For the
      // causing agents, 302010200 takes its text from the map, while 302010250 isn't there and
      // goes to TextoOuRotulo.
      const std::string texto = textos.contains(codigo) ? textos.at(codigo) : TextoOuRotulo(publicada, codigo);
      // Each code has an insert of its own, so one that is already there doesn't keep the others
      // out. The existing row isn't updated: a text changed in this file doesn't reach a database
      // that already has the code.
      dm.ExecutarSQL(MontarInsert(tabela, campos, {codigo, texto, 2021y / 1 / 1}), {neKeyViolation});
    }
  });
}

// Both tables made here have the same columns and differ in name, in the width of the description
// and in the conversion that fills them. Their key is called CODIGOSITUACAO in either case, and
// the foreign keys of FUNCCATSST rely on that name.
void CriarTabelaConvertida(TnDMConvBase& dm, std::string_view tabela, int tamanhoDescricao, TEnumTipoConversao tipo) {
  dm.IncProgresso(Format("Criando tabela %s...", tabela));
  CriarTabela(dm, tabela, "CODIGOSITUACAO",
              {
                  {"CODIGOSITUACAO", Integer, NotNull},
                  {"DESCRICAO", Varchar(tamanhoDescricao), NotNull},
                  {"DATAINICIAL", Date, NotNull},
                  {"DATAFINAL", Date},
              });
  // Not only when the table is new: a run that failed in the conversion left it empty.
  if (!nDMSQLDataSet.PegarTemRegistro(tabela, "CODIGOSITUACAO")) TnUtilConversaoSSTBase(tipo, dm).ExecutarConversao();
}

}  // namespace

// The table must exist before InserirCodigos runs, and the description must be wide enough for the
// longest text, own or published: 255 here, against 100 and 512 in the next two tables.
void CriarTabelaAgentesCausadores(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela AGENTECAUSADORACIDTRAB...");
  CriarTabela(dm, "AGENTECAUSADORACIDTRAB", "CODIGOAGENTECAUSADOR",
              {
                  {"CODIGOAGENTECAUSADOR", Integer, NotNull},
                  {"DESCRICAOCAUSADORACIDTRAB", Varchar(255), NotNull},
                  {"DATAINICIAL", Date},
                  {"DATAFINAL", Date},
              });
  // A map entry takes effect only if its code is also in agentesCausadores, since the loop runs
  // over the list and not over the map. All five of these are.
  InserirCodigos(dm, "AGENTECAUSADORACIDTRAB", "CODIGOAGENTECAUSADOR, DESCRICAOCAUSADORACIDTRAB, DATAINICIAL",
                 agentesCausadores, TabelaPublicada::AgenteCausador,
                 {
                     {0, "Não se aplica"},
                     {302010200, "Rua e estrada - superfície utilizada para sustentar pessoas"},
                     {309000000, "Agente do acidente, NIC"},
                     {309500000, "Agente do acidente inexistente"},
                     {355016800, "Gás e vapor"},
                 });
}

// FUNCCATSST references this table by CODIGOSITUACAO, so it has to be created before
// CriarTabelaCAT runs.
void CriarTabelaSituacoesAcidente(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CATSITUACAOGERADACIDTRAB...");
  // DATAINICIAL may be null in the tables filled from lists, though InserirCodigos always gives it
  // a date; DATAFINAL is left out of the insert and so stays null.
  CriarTabela(dm, "CATSITUACAOGERADACIDTRAB", "CODIGOSITUACAO",
              {
                  {"CODIGOSITUACAO", Integer, NotNull},
                  {"DESCRICAO", Varchar(100), NotNull},
                  {"DATAINICIAL", Date},
                  {"DATAFINAL", Date},
              });
  // The description holds 100 characters here, the narrowest of the code tables, which matters
  // when a text is added to this map.
  InserirCodigos(dm, "CATSITUACAOGERADACIDTRAB", "CODIGOSITUACAO, DESCRICAO, DATAINICIAL", situacoesAcidente,
                 TabelaPublicada::SituacaoGeradoraAcidente,
                 {
                     {200004300, "Impacto de pessoa contra objeto parado"},
                     {209000000, "Tipo, NIC"},
                     {209500000, "Tipo inexistente"},
                 });
}

void CriarTabelaPartesDoCorpo(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela PARTECORPOATINGIDA...");
  // The key has a name of its own, CODIGOPARTEATINGIDA, which both the insert below and the
  // foreign key in CriarTabelaCAT must repeat.
  CriarTabela(dm, "PARTECORPOATINGIDA", "CODIGOPARTEATINGIDA",
              {
                  {"CODIGOPARTEATINGIDA", Integer, NotNull},
                  {"DESCRICAO", Varchar(512), NotNull},
                  {"DATAINICIAL", Date},
                  {"DATAFINAL", Date},
              });
  // Just two texts are given here; the list's other codes depend on the published table.
  InserirCodigos(dm, "PARTECORPOATINGIDA", "CODIGOPARTEATINGIDA, DESCRICAO, DATAINICIAL", partesDoCorpo,
                 TabelaPublicada::ParteDoCorpoAtingida,
                 {
                     {753030000, "Crânio (inclusive encéfalo)"},
                     {759000000, "Localização da lesão, NIC"},
                 });
}

void CriarTabelaConfiguracaoPPP(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CFGPPPSST...");
  // The start date is part of the key, so a company can have several settings, each with its own
  // start. InserirConfiguracaoPPPInicial writes the first of them.
  CriarTabela(dm, "CFGPPPSST", "CODIGOEMPRESA, DATAINICIOPPPSST",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"DATAINICIOPPPSST", Date, NotNull},
                  {"UTILIZAPPPSST", Smallint, NotNull},
                  {"TIPOINTEGRACAOSST", Smallint},
                  {"SOFTWARETERCEIROSST", Smallint},
              });
  dm.IncProgresso("Criando constraint FKCFGPPPSSTEMPRESA na tabela CFGPPPSST...");
  // The settings belong to the company: deleting it deletes them as well.
  CriarChaveEstrangeira(dm, "CFGPPPSST", "FKCFGPPPSSTEMPRESA", "CODIGOEMPRESA", "EMPRESA",
                        {.onDelete = Cascade, .onUpdate = Restrict});
}

void CriarTabelaSituacoesDoenca(TnDMConvBase& dm) {
  // The width must hold the longest description that the conversion brings, 1000 here and 600 for
  // the natures of injury.
  CriarTabelaConvertida(dm, "CATSITGERADORADOENCA", 1000, TEnumTipoConversao::SituacaoGeradoraDoenca);
}

void CriarTabelaNaturezasLesao(TnDMConvBase& dm) {
  // What this table calls CODIGOSITUACAO is the code of an injury's nature, which FUNCCATSST keeps
  // in CODIGOLESAO.
  CriarTabelaConvertida(dm, "NATUREZALESAOSST", 600, TEnumTipoConversao::NaturezaLesao);
}

// Must run after CriarTabelaConfiguracaoPPP. A company without a row in CFGEMPRESAFPA receives no
// starting row.
void InserirConfiguracaoPPPInicial(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo registro inicial na tabela CFGPPPSST...");
  EmTransacao(dm, [&] {
    // The subquery keeps only the latest settings of each company: with rows from 2018-01-01 and
    // 2020-01-01, the one from 2020 is read. A future start date counts as well, as nothing
    // compares it with today.
    const TnClientDataSet empresas = ExecutarSQL(
        "SELECT CEP.CODIGOEMPRESA, CEP.UTILPPP FROM CFGEMPRESAFPA CEP WHERE CEP.DATAINICIAL = "
        "(SELECT MAX(CEP2.DATAINICIAL) FROM CFGEMPRESAFPA CEP2 WHERE CEP2.CODIGOEMPRESA = CEP.CODIGOEMPRESA)");
    for (const Registro& empresa : empresas) {
      // The source is a number and the new column keeps only yes or no: 2 becomes 1, and zero or a
      // negative value becomes 0.
      const int utiliza = empresa["UTILPPP"].AsInteger() > 0 ? 1 : 0;
      // The start date is fixed at 1990-01-01, so a second run builds the same key for the company
      // and meets the expected key violation instead of adding another row.
      dm.ExecutarSQL(
          MontarInsert("CFGPPPSST",
                       "CODIGOEMPRESA, DATAINICIOPPPSST, UTILIZAPPPSST, TIPOINTEGRACAOSST, SOFTWARETERCEIROSST",
                       {empresa["CODIGOEMPRESA"], 1990y / 1 / 1, utiliza, 0, 0}),
          {neKeyViolation});
    }
  });
}

void CriarTabelaCAT(TnDMConvBase& dm) {
  dm.IncProgresso("Criando tabela FUNCCATSST...");
  // Six columns are needed to identify a report. ESOCIALDADOSS2210 carries the same six, with the
  // same types, to say which report a transaction sent, so a change to this key must be made there
  // too.
  CriarTabela(dm, "FUNCCATSST", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATACAT, NUMEROACIDENTE, SEQ, TIPOCAT",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOFUNCCONTR", Integer, NotNull},
                  {"DATACAT", Date, NotNull},
                  {"NUMEROACIDENTE", Integer, NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"TIPOCAT", Smallint, NotNull},
                  {"TIPOACID", Smallint, NotNull},
                  {"DATAAFAST", Date, NotNull},
                  {"HORAAFAST", Numeric(15), NotNull},
                  {"HORAATEACIDTRAB", Numeric(15), NotNull},
                  {"HOUVEOBITO", Char(1)},
                  {"DATAOBITO", Date},
                  {"REGISTPOLIC", Char(1)},
                  {"SITGERADORAACID", Integer},
                  {"SITGERADORADOEN", Integer},
                  {"PARTEATINGIDA", Integer},
                  {"LATERALIDADE", Smallint},
                  {"AGENCAUSADORDOEN", Integer},
                  {"INICIATCAT", Smallint},
                  {"OBSCAT", Varchar(999)},
                  {"LOCALACID", Smallint},
                  {"CODIGOOUTEMP", Smallint},
                  {"DESCRLOCALACID", Varchar(255)},
                  {"CODIGOTIPOLOGRAD", Smallint},
                  {"ENDERECO", Varchar(40)},
                  {"NUMERO", Integer},
                  {"COMPLEMENTO", Varchar(50)},
                  {"BAIRRO", Varchar(30)},
                  {"CEP", Varchar(10)},
                  {"CODIGOMUNIC", Smallint},
                  {"SIGLAESTADO", Char(2)},
                  {"DATAATENDIMENTO", Date},
                  {"HORAATENDIMENTO", Numeric(15)},
                  {"HOUVEINTERNACAO", Char(1)},
                  {"AFASTTRATAMENTO", Char(1)},
                  {"DURACAOTRATAMENTO", Smallint},
                  {"CODIGOLESAO", Integer},
                  {"DESCRICAOCOMPLESAO", Varchar(200)},
                  {"DIAGNOSTICOPROVAVEL", Varchar(100)},
                  {"CODIGOCID", Char(4)},
                  {"OBSATESTADOMEDICO", Varchar(255)},
                  {"CODIGOCORPOCLINICO", Smallint},
                  {"AGENCAUSADORACID", Integer},
              });
  dm.IncProgresso("Criando constraint FKCATSITGERADORADOENCA na tabela FUNCCATSST...");
  // The columns of the four foreign keys accept null, and a null references nothing: a report can
  // leave out the situation that doesn't apply to it. Any value that is given must exist in the
  // code table, and so those tables are created and filled earlier.
  dm.CriarCONSTRAINTS("FUNCCATSST", "FKCATSITGERADORADOENCA", "SITGERADORADOEN", "CATSITGERADORADOENCA",
                      "CODIGOSITUACAO");
  dm.IncProgresso("Criando constraint FKCATSITUACAOGERADACIDTRAB na tabela FUNCCATSST...");
  // Local and referenced columns have different names, so both are passed. Neither this key nor
  // the other three asks for a cascade, unlike the one from CFGPPPSST to the company.
  dm.CriarCONSTRAINTS("FUNCCATSST", "FKCATSITUACAOGERADACIDTRAB", "SITGERADORAACID", "CATSITUACAOGERADACIDTRAB",
                      "CODIGOSITUACAO");
  dm.IncProgresso("Criando constraint FKNATUREZALESAOSST na tabela FUNCCATSST...");
  // The referenced column is CODIGOSITUACAO because CriarTabelaConvertida gives that key to each
  // table it makes.
  dm.CriarCONSTRAINTS("FUNCCATSST", "FKNATUREZALESAOSST", "CODIGOLESAO", "NATUREZALESAOSST", "CODIGOSITUACAO");
  dm.IncProgresso("Criando constraint FKPARTECORPOATINGIDA na tabela FUNCCATSST...");
  // Both sides are Integer, as in the other three keys; a change of type in PARTECORPOATINGIDA
  // would have to be made here as well.
  dm.CriarCONSTRAINTS("FUNCCATSST", "FKPARTECORPOATINGIDA", "PARTEATINGIDA", "PARTECORPOATINGIDA",
                      "CODIGOPARTEATINGIDA");
}
