/*
 * Creates the tables that describe how the service invoices of different municipalities are read,
 * and fills the list of tags that a layout can map. A layout owns its mappings and its
 * municipalities, and each mapping joins it to a tag from the fixed list held in this file. Two
 * separate steps add an import object to job 3, where that job exists, and create the token table.
 * Schema changes run outside the explicit transactions, which are kept for reading and inserting
 * rows.
 */
#include "passos.h"

namespace {

// One row of NFSELAYOUTTAG. The loop that inserts the rows unpacks these fields by position, so
// their order must match both the table below and the names bound in that loop.
struct Tag {
  int codigo;
  std::string_view descricao;
  int obrigatorio;
  int tipoDado;
};

// The codes are the primary key of NFSELAYOUTTAG and are what NFSELAYOUTMAP refers to, so they
// must stay unique and keep their meaning. They rise with gaps, which leaves room for a tag
// between two others: 70, 71 and 73 sit together before 75. From 200 on, the tags describe the
// separate services of an invoice that has several.
constexpr Tag tags[]{
    {1, "Valor Temporário", 0, 2},
    {5, "Localização da Nota Fiscal no arquivo", 1, 99},
    {10, "Número da NFS-e", 1, 1},
    {15, "Data Emissão", 1, 4},
    {16, "Data Competência", 1, 4},
    {20, "Discriminação dos Serviços", 0, 0},
    {25, "Código Serviço Municipal (Lei 116)", 0, 0},
    {30, "Cancelada", 0, 5},
    {35, "Prestador - CPF", 1, 0},
    {36, "Prestador - CNPJ", 1, 0},
    {40, "Prestador - Endereço - CEP", 0, 0},
    {45, "Prestador - Razão Social", 0, 0},
    {50, "Prestador - Endereço - Logradouro", 0, 0},
    {55, "Prestador - Endereço - Número", 0, 0},
    {60, "Prestador - Endereço - Bairro", 0, 0},
    {65, "Prestador - Endereço - UF", 0, 0},
    {70, "Prestador - Endereço - Código Município IBGE", 0, 1},
    {71, "Prestador - Endereço - Código Município (Federal)", 0, 1},
    {73, "Prestador - Endereço - Nome Município", 0, 0},
    {75, "Tomador - CPF", 1, 0},
    {76, "Tomador - CNPJ", 1, 0},
    {80, "Tomador - Razão Social", 0, 0},
    {85, "Tomador - Endereço - Logradouro", 0, 0},
    {90, "Tomador - Endereço - Bairro", 0, 0},
    {95, "Tomador - Endereço - Complemento", 0, 0},
    {100, "Tomador - Endereço - Número", 0, 0},
    {105, "Tomador - Endereço - Código Município IBGE", 0, 1},
    {106, "Tomador - Endereço - Código Município (Federal)", 0, 1},
    {107, "Tomador - Endereço - Nome Município", 0, 0},
    {110, "Tomador - Endereço - UF", 0, 0},
    {115, "Tomador - Endereço - CEP", 0, 0},
    {130, "Valor Serviços", 1, 2},
    {140, "Alíquota ISS", 0, 3},
    {141, "Alíquota INSS", 0, 3},
    {145, "Valor PIS", 0, 2},
    {150, "Valor COFINS", 0, 2},
    {155, "Valor CSLL", 0, 2},
    {160, "Valor IRRF", 0, 2},
    {165, "Valor INSS", 0, 2},
    {170, "Valor ISS", 0, 2},
    {175, "Valor ISS Retido", 0, 2},
    {180, "Tem ISS Retido", 0, 5},
    {185, "Desconto Incondicionado", 0, 2},
    {190, "Desconto Condicionado", 0, 2},
    {195, "Valor Dedução", 0, 2},
    {200, "(Serviços Múltiplos) Localização do Serviço no arquivo", 1, 99},
    {210, "(Serviços Múltiplos) Código Serviço Municipal (Lei 116)", 0, 0},
    {220, "(Serviços Múltiplos) Discriminação do Serviço", 0, 0},
    {230, "(Serviços Múltiplos) Alíquota ISS", 0, 3},
    {235, "(Serviços Múltiplos) Alíquota INSS", 0, 3},
    {240, "(Serviços Múltiplos) Valor do Serviço", 0, 2},
    {250, "(Serviços Múltiplos) Valor PIS", 0, 2},
    {260, "(Serviços Múltiplos) Valor COFINS", 0, 2},
    {270, "(Serviços Múltiplos) Valor CSLL", 0, 2},
    {280, "(Serviços Múltiplos) Valor INSS", 0, 2},
    {290, "(Serviços Múltiplos) Valor IR", 0, 2},
    {300, "(Serviços Múltiplos) Valor ISS", 0, 2},
    {310, "(Serviços Múltiplos) Valor ISS Retido", 0, 2},
    {320, "(Serviços Múltiplos) Tem ISS Retido", 0, 5},
    {325, "(Serviços Múltiplos) Desconto Condicionado", 0, 2},
    {330, "(Serviços Múltiplos) Desconto Incondicionado", 0, 2},
    {335, "(Serviços Múltiplos) Valor Deduções", 0, 2},
};

/// The read-only transaction of `nDMConexao`, in the shape that `EmTransacao` takes.
struct SomenteLeitura {
  // Static members are enough because the state lives in `nDMConexao`, so an empty constant object
  // can be passed as the connection.
  static void StartTransaction() { nDMConexao.StartTransactionRO(); }
  // The commit has to be the read-only one, to pair with the way the transaction was started.
  static void Commit() { nDMConexao.CommitRO(); }
  static void RollBack() { nDMConexao.RollBack(); }
};

}  // namespace

// NFSELAYOUT and NFSELAYOUTTAG come before NFSELAYOUTMAP and NFSELAYOUTMUNIC because foreign keys
// point to them. The tags are inserted only once their table exists.
void CriarTabelasLayoutNFSe(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela NFSELAYOUT");
  CriarTabela(dm, "NFSELAYOUT", "CODIGONFSELAYOUT",
              {
                  {"CODIGONFSELAYOUT", Integer, NotNull},
                  {"DESCRNFSELAYOUT", Varchar(200), NotNull},
                  {"TIPOARQUIVO", Smallint, NotNull},
                  {"EHTARVENI", Char(1), NotNull},
                  {"ATIVO", Char(1), NotNull},
                  {"CONVERSAO", Smallint, NotNull},
                  {"IDENTTERMO", Varchar(500)},
                  {"FORMATODATA", Varchar(20), NotNull},
                  {"SEPARADORCASASDEC", Varchar(3), NotNull},
                  {"FORMATOPERCENTUAL", Smallint, NotNull},
                  {"SEPARADORCSV", Varchar(3)},
                  {"ARQUIVOEXEMPLO", Varchar(200)},
                  {"FOTOGRANDE", Blob},
                  {"GUID", Varchar(50)},
                  {"SINCDATA", Timestamp},
                  {"SINCDATAHOMOLOG", Timestamp},
                  {"GUIDREQ", Varchar(50)},
                  {"GUIDREQAPLICADO", Varchar(50)},
                  {"EDITADO", Char(1)},
                  {"OBS", Varchar(2000)},
              });
  dm.IncProgresso("Criando tabela NFSELAYOUTTAG");
  CriarTabela(dm, "NFSELAYOUTTAG", "CODIGONFSELAYOUTTAG",
              {
                  {"CODIGONFSELAYOUTTAG", Integer, NotNull},
                  {"DESCRNFSELAYOUTTAG", Varchar(200), NotNull},
                  {"OBRIGATORIO", Char(1), NotNull},
                  {"TIPODADO", Smallint, NotNull},
              });
  dm.IncProgresso("Criando tabela NFSELAYOUTMAP");
  // The key is the layout plus SEQ, not the tag, so one layout can map the same tag more than
  // once, for example as SEQ 1 and SEQ 2.
  CriarTabela(dm, "NFSELAYOUTMAP", "CODIGONFSELAYOUT, SEQ",
              {
                  {"CODIGONFSELAYOUT", Integer, NotNull},
                  {"SEQ", Integer, NotNull},
                  {"CODIGONFSELAYOUTTAG", Integer, NotNull},
                  {"TIPOMAP", Smallint},
                  {"MAP", Varchar(150)},
                  {"OPCOES", Varchar(4000)},
                  {"NOMETAGTEMP", Varchar(30)},
              });
  dm.IncProgresso("Criando constraint FKNFSELAYOUTMAPLAY");
  // Deleting a layout also deletes its mappings.
  CriarChaveEstrangeira(dm, "NFSELAYOUTMAP", "FKNFSELAYOUTMAPLAY", "CODIGONFSELAYOUT", "NFSELAYOUT",
                        {.onDelete = Cascade});
  dm.IncProgresso("Criando constraint FKNFSELAYOUTMAPTAG");
  // No delete rule is given here, unlike for the layout: the mappings are not set to disappear
  // along with a tag.
  CriarChaveEstrangeira(dm, "NFSELAYOUTMAP", "FKNFSELAYOUTMAPTAG", "CODIGONFSELAYOUTTAG", "NFSELAYOUTTAG");

  dm.IncProgresso("Inserindo valores em NFSELAYOUTTAG");
  // All the tags go in under one transaction, so a failure part way does not leave an incomplete
  // list.
  EmTransacao(dm, [&] {
    for (const auto& [codigo, descricao, obrigatorio, tipoDado] : tags) {
      // The first entry, for instance, becomes code 1, "Valor Temporário", OBRIGATORIO 0 and
      // TIPODADO 2. OBRIGATORIO is a Char(1) column, so the number in the table must remain a
      // single digit.
      dm.ExecutarSQL(MontarInsert("NFSELAYOUTTAG", "CODIGONFSELAYOUTTAG, DESCRNFSELAYOUTTAG, OBRIGATORIO, TIPODADO",
                                  {codigo, descricao, obrigatorio, tipoDado}),
                     {neKeyViolation});
    }
  });

  dm.IncProgresso("Criando tabela NFSELAYOUTMUNIC");
  // All three columns form the key: a layout can serve many municipalities and a municipality can
  // have several layouts, but the same pair is stored once.
  CriarTabela(dm, "NFSELAYOUTMUNIC", "CODIGONFSELAYOUT, SIGLAESTADO, CODIGOMUNIC",
              {
                  {"CODIGONFSELAYOUT", Integer, NotNull},
                  {"SIGLAESTADO", Char(2), NotNull},
                  {"CODIGOMUNIC", Smallint, NotNull},
              });
  dm.IncProgresso("Criando constraint FKNFSELAYOUTMUNICMUN");
  // A row here only links two others, so it is removed when either the municipality or the layout
  // is deleted.
  CriarChaveEstrangeira(dm, "NFSELAYOUTMUNIC", "FKNFSELAYOUTMUNICMUN", "SIGLAESTADO, CODIGOMUNIC", "MUNICIPIO",
                        {.onDelete = Cascade});
  dm.IncProgresso("Criando constraint FKNFSELAYOUTMUNICLAY");
  CriarChaveEstrangeira(dm, "NFSELAYOUTMUNIC", "FKNFSELAYOUTMUNICLAY", "CODIGONFSELAYOUT", "NFSELAYOUT",
                        {.onDelete = Cascade});
}

// Makes the layout import available as an object of job 3. A database without that job is left
// unchanged, since the object would have no job to belong to.
void RegistrarImportacaoLayoutNFSe(TnDMConvBase& dm) {
  constexpr SomenteLeitura leitura;
  bool temJob = false;

  dm.Reconectar(10, false);
  dm.IncProgresso("Verificando dados da tabela JOBCADASTRO...");
  // The lookup finishes its read-only transaction before the insert opens its own. The result
  // leaves the lambda through the captured `temJob`, which stays false when no row is found.
  EmTransacao(leitura, [&] { temJob = nDMSQLDataSet.PegarTemRegistro("JOBCADASTRO", "CODIGOJOB", "CODIGOJOB = 3"); });
  if (!temJob) return;
  dm.IncProgresso("Inserindo registros Jobs Tabela JOBOBJETO...");
  // The three numbers are equal but separate: the job, the object within it and its execution
  // order are each 3.
  ExecutarEmTransacao(
      dm,
      MontarInsert("JOBOBJETO", "CODIGOJOB, CODIGOJOBOBJETO, NOMECLASSE, DESCRICAOOBJETO, ORDEMEXECUCAO",
                   {3, 3, "TnCtbDPWizardImportarArqNFEMunicLayout", "Importação NFS-e (utilizando Layout)", 3}),
      {neKeyViolation});
}

void CriarTabelaTokenLayoutNFSe(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela NFSELAYOUTTOKEN");
  // Both tokens are optional and no row is inserted here, so the table starts empty.
  CriarTabela(dm, "NFSELAYOUTTOKEN", "CODIGONFSELAYOUTTOKEN",
              {
                  {"CODIGONFSELAYOUTTOKEN", Integer, NotNull},
                  {"TOKENGERAL", Varchar(1000)},
                  {"TOKENADMIN", Varchar(1000)},
              });
}
