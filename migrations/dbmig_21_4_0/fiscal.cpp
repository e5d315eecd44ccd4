#include "host/named_rows.h"
#include "host/notices.h"
#include "passos.h"

void CriarCampoOrigemDado(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo ORIGEMDADO na tabela ECFCONTAPARTEB...");
  dm.CriarCampo(
      "ECFCONTAPARTEB", "ORIGEMDADO", Smallint,
      {.position = 7, .notNull = true, .fill = "update ECFCONTAPARTEB set ORIGEMDADO = 2 where ORIGEMDADO is null"});
}

void CriarTabelasFunrural(TnDMConvBase& dm) {
  constexpr std::string_view chave = "CODIGOEMPRESA, CHAVELCTOFISENT, SEQ";
  const std::vector<Coluna> colunasDaChave{
      {"CODIGOEMPRESA", Smallint, NotNull},
      {"CHAVELCTOFISENT", Numeric(10), NotNull},
      {"SEQ", Smallint, NotNull},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela LCTOFISENTFUNRURAL...");
  CriarTabela(dm, "LCTOFISENTFUNRURAL", chave,
              colunasDaChave + std::vector<Coluna>{
                                   {"CODIGOESTAB", Smallint, NotNull},
                                   {"DATALCTOFIS", Date, NotNull},
                                   {"OPCAOTRIBPRODUTORRURAL", Smallint, NotNull},
                                   {"INDAQUISICAO", Smallint, NotNull},
                                   {"BASECALCULOFUNRURAL", Numeric(14, 2), NotNull},
                                   {"ALIQFUNRURAL", Numeric(5, 2), NotNull},
                                   {"VALORFUNRURAL", Numeric(14, 2), NotNull},
                               });
  dm.CriarIndice("IXLCTOFISENTFUNRURAL", "LCTOFISENTFUNRURAL", Asc, "CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS");
  CriarChaveEstrangeira(dm, "LCTOFISENTFUNRURAL", "FKLCTOFISENTFUNRURALESTAB", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
  CriarChaveEstrangeira(dm, "LCTOFISENTFUNRURAL", "FKLCTOFISENTFUNRURALLCTFISENT", "CODIGOEMPRESA, CHAVELCTOFISENT",
                        "LCTOFISENT", {.onDelete = Cascade});

  dm.IncProgresso("Criando tabela LCTOFISENTFUNRURALAQUISICAO...");
  CriarTabela(dm, "LCTOFISENTFUNRURALAQUISICAO", chave,
              colunasDaChave + std::vector<Coluna>{
                                   {"VALORBRUTO", Numeric(14, 2), NotNull},
                                   {"CONTRIBPREVID", Numeric(14, 2), NotNull},
                                   {"RAT", Numeric(14, 2), NotNull},
                                   {"SENAR", Numeric(14, 2), NotNull},
                               });
  CriarChaveEstrangeira(dm, "LCTOFISENTFUNRURALAQUISICAO", "FKLCTOFISENTFRAQUILCTFISENT",
                        "CODIGOEMPRESA, CHAVELCTOFISENT", "LCTOFISENT", {.onDelete = Cascade});

  dm.IncProgresso("Criando tabela LCTOFISENTFUNRURALPROCJUD...");
  CriarTabela(dm, "LCTOFISENTFUNRURALPROCJUD", chave,
              colunasDaChave + std::vector<Coluna>{
                                   {"CODIGOPROCESSOJUDADM", Integer, NotNull},
                                   {"CODIGOINDICSUSP", Integer, NotNull},
                                   {"CONTRIBPREVID", Numeric(14, 2), NotNull},
                                   {"RAT", Numeric(14, 2), NotNull},
                                   {"SENAR", Numeric(14, 2), NotNull},
                               });
  CriarChaveEstrangeira(dm, "LCTOFISENTFUNRURALPROCJUD", "FKLCTOFISENTFRPJLCTFISENT", "CODIGOEMPRESA, CHAVELCTOFISENT",
                        "LCTOFISENT", {.onDelete = Cascade});
  CriarChaveEstrangeira(dm, "LCTOFISENTFUNRURALPROCJUD", "FKLCTOFISENTFRPJINDICSUSP",
                        "CODIGOEMPRESA, CODIGOPROCESSOJUDADM, CODIGOINDICSUSP", "PROCESSOJUDADMINDICSUSP");
}

void InserirEventoR2055(TnDMConvBase& dm) {
  constexpr std::array seguintes{"R-2060", "R-2070", "R-2098", "R-2099", "R-3010", "R-5001", "R-9000"};

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando ordem da tabela ESOCIALPRECED...");
  EmTransacao(dm, [&] {
    int ordem = 8;
    for (const char* evento : seguintes) {
      dm.ExecutarSQL(
          FormatSQL("update ESOCIALPRECED set ORDEM = %s where ESCRITURACAO = 2 and EVENTO = %s", ordem++, evento),
          {neKeyViolation});
    }
    dm.IncProgresso("Inserindo registro R-2055 na tabela ESOCIALPRECED...");
    dm.ExecutarSQL(
        MontarInsert("ESOCIALPRECED", "ESCRITURACAO, EVENTO, ORDEM, UTILIZANOVAESTRUTURADADOS", {2, "R-2055", 7, 0}),
        {neKeyViolation});
  });
}

void CriarCampoPessoaFunrural(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGOPESSOA na tabela LCTOFISENTFUNRURAL...");
  dm.CriarCampo("LCTOFISENTFUNRURAL", "CODIGOPESSOA", Integer, {.position = 4});
  CriarChaveEstrangeira(dm, "LCTOFISENTFUNRURAL", "FKLCTOFISENTFUNRURALPESSOA", "CODIGOPESSOA", "PESSOA");
}

void CriarTabelaRegrasContaParteB(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela ECFIDENTCONTAPARTEBREGRACTB...");
  CriarTabela(dm, "ECFIDENTCONTAPARTEBREGRACTB", "CODIGOEMPRESA, TIPOIMPOSTO, CODIGOCONTAB, CONTACTB, FUNCAO, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"TIPOIMPOSTO", Char(1), NotNull},
                  {"CODIGOCONTAB", Smallint, NotNull},
                  {"CONTACTB", Numeric(10), NotNull},
                  {"FUNCAO", Varchar(30), NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"CODIGOHISTCTB", Smallint},
                  {"TIPOSALDO", Smallint},
                  {"FORMULA", Varchar(1)},
              });
  dm.IncProgresso("Criando FKECFIDCNTPRTBREGCTBECFIDCTPTB na tabela ECFIDENTCONTAPARTEBREGRACTB...");
  CriarChaveEstrangeira(dm, "ECFIDENTCONTAPARTEBREGRACTB", "FKECFIDCNTPRTBREGCTBECFIDCTPTB",
                        "CODIGOEMPRESA, TIPOIMPOSTO, CODIGOCONTAB", "ECFIDENTCONTAPARTEB",
                        {.onDelete = Cascade, .onUpdate = Restrict});
  dm.IncProgresso("Criando FKECFIDCNTPRTBREGCTBPLANOESPEC na tabela ECFIDENTCONTAPARTEBREGRACTB...");
  CriarChaveEstrangeira(dm, "ECFIDENTCONTAPARTEBREGRACTB", "FKECFIDCNTPRTBREGCTBPLANOESPEC", "CODIGOEMPRESA, CONTACTB",
                        "PLANOESPEC", {.onDelete = Cascade, .onUpdate = Restrict});
  dm.IncProgresso("Criando FKECFIDENTCNTPRTBREGCTBHISTCTB na tabela ECFIDENTCONTAPARTEB...");
  CriarChaveEstrangeira(dm, "ECFIDENTCONTAPARTEBREGRACTB", "FKECFIDENTCNTPRTBREGCTBHISTCTB", "CODIGOHISTCTB",
                        "HISTORICOCTB", {.onDelete = Cascade, .onUpdate = Restrict});
}

void RemoverCascataContaParteB(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo delete cascade da constraint FKECFCTAPARTEBLCTOPARTEA...");
  dm.DeletarCONSTRAINTS("ECFCONTAPARTEB", "FKECFCTAPARTEBLCTOPARTEA");
  CriarChaveEstrangeira(dm, "ECFCONTAPARTEB", "FKECFCTAPARTEBLCTOPARTEA",
                        "CODIGOEMPRESA, CODIGOESTAB, TIPOIMPOSTO, CODIGOOPERACAOFIS, DATALCTOFIS", "ECFLCTOPARTEA",
                        {.onDelete = Restrict});
}

void AlterarTipoCodigoCNES(TnDMConvBase& dm) {
  // A CNES code has seven digits: as a number it kept none of its zeros on the left, and its text has none either.
  constexpr int digitos = 7;
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando tipo de dados da tabela CFGEMPRESAFIS, coluna CODIGOCNES...");
  const Nomeados curtos =
      NomearLinhas(Format("select CODIGOEMPRESA, CODIGOCNES from CFGEMPRESAFIS where CODIGOCNES is not null and "
                          "char_length(trim(cast(CODIGOCNES as varchar(20)))) < %d order by CODIGOEMPRESA",
                          digitos));
  if (!curtos.Vazio()) {
    Avisar(Format(
        "CFGEMPRESAFIS.CODIGOCNES: o código CNES passou de número a texto, e %d empresa(s) o têm com menos de %d "
        "dígitos, sem os zeros à esquerda que o número não guardava (CODIGOEMPRESA, CODIGOCNES: %s). Confira "
        "esses códigos e complete-os com os zeros à esquerda que tiverem.",
        curtos.Quantidade(), digitos, curtos.Texto()));
  }
  dm.MudarTipoCampo("CFGEMPRESAFIS", "CODIGOCNES", Varchar(11));
}
