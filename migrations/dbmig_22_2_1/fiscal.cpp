#include "frame/operacoes_fiscais.h"
#include "passos.h"

void AlterarFimAjustesRS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando data fim dos códigos de ajuste RS020005, RS051408, RS051007 e RS051608");
  EmTransacao(dm, [&] {
    for (int seq : {1, 2}) EncerrarAjuste(dm, 1505, {.seq = seq}, SemDataFinal);
    EncerrarAjuste(dm, 18144, {.seq = 3}, 2022y / 12 / 31);
    EncerrarAjuste(dm, 18997, {.seq = 1}, 2022y / 12 / 31);
    EncerrarAjuste(dm, 18172, {.seq = 3}, 2025y / 12 / 31);
  });
}

void AlterarFimAjusteRS051609(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando data fim do código de ajuste RS051609");
  EmTransacao(dm, [&] { EncerrarAjuste(dm, 18173, {.seq = 3}, 2025y / 12 / 31); });
}

void ReabrirAjusteSC020051(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando data fim do código de ajuste SC020051");
  EmTransacao(dm, [&] { EncerrarAjuste(dm, 1970, {.seq = 1}, SemDataFinal); });
}

void CriarCamposNaturezasImportacaoNFe(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo EXTNATUREZADEPOSITOBANCARIO na tabela CFGIMPNFEOUTROS...");
  dm.CriarCampo("CFGIMPNFEOUTROS", "EXTNATUREZADEPOSITOBANCARIO", Smallint, {.position = 33});
  dm.IncProgresso("Criando campo EXTNATUREZAPIX na tabela CFGIMPNFEOUTROS...");
  dm.CriarCampo("CFGIMPNFEOUTROS", "EXTNATUREZAPIX", Smallint, {.position = 34});
  dm.IncProgresso("Criando campo EXTNATUREZADETRANSFERENCIA na tabela CFGIMPNFEOUTROS...");
  dm.CriarCampo("CFGIMPNFEOUTROS", "EXTNATUREZADETRANSFERENCIA", Smallint, {.position = 35});
  dm.IncProgresso("Criando campo EXTNATUREZAPROGRAMAFIDELIDADE na tabela CFGIMPNFEOUTROS...");
  dm.CriarCampo("CFGIMPNFEOUTROS", "EXTNATUREZAPROGRAMAFIDELIDADE", Smallint, {.position = 36});
}

void CriarTabelaConfiguracaoTCE(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CFGEMPRESATCE...");
  CriarTabela(dm, "CFGEMPRESATCE", "CODIGOEMPRESA",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"TOKENESFINGE", Varchar(3000)},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKCFGEMPRESATCEEMPRESA...");
  CriarChaveEstrangeira(dm, "CFGEMPRESATCE", "FKCFGEMPRESATCEEMPRESA", "CODIGOEMPRESA", "EMPRESA");
}

void CriarTabelaEnviosTCE(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela TCEESFINGEONLINEENVIO...");
  CriarTabela(dm, "TCEESFINGEONLINEENVIO", "CODIGOEMPRESA, COMPETENCIA, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"COMPETENCIA", Date, NotNull},
                  {"SEQ", Integer, NotNull},
                  {"DATAENVIO", Date, NotNull},
                  {"STATUS", Smallint, NotNull},
                  {"CHAVEPACOTE", Varchar(300), NotNull},
                  {"CODIGOREGISTROINFORMACAO", Varchar(300)},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKTCEESFINGEONLINEENVIOEMPRESA...");
  CriarChaveEstrangeira(dm, "TCEESFINGEONLINEENVIO", "FKTCEESFINGEONLINEENVIOEMPRESA", "CODIGOEMPRESA", "EMPRESA");
}

void CriarCamposIdJYXDebitos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo IDJYX na tabela DEBITOFEDERAL...");
  dm.CriarCampo("DEBITOFEDERAL", "IDJYX", Integer, {.position = 36});
  dm.IncProgresso("Criando campo IDJYX na tabela DEBITOESTADUAL...");
  dm.CriarCampo("DEBITOESTADUAL", "IDJYX", Integer, {.position = 24});
  dm.IncProgresso("Criando campo IDJYX na tabela DEBITOMUNICIPAL...");
  dm.CriarCampo("DEBITOMUNICIPAL", "IDJYX", Integer, {.position = 26});
}

void CriarCampoTributarOutrasAtividades(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo TRIBUTAROUTRASATIVIDADES na tabela OPCAOCONTPATRONAL...");
  dm.CriarCampo(
      "OPCAOCONTPATRONAL", "TRIBUTAROUTRASATIVIDADES", Char(1),
      {.position = 15,
       .notNull = true,
       .fill = "update OPCAOCONTPATRONAL set TRIBUTAROUTRASATIVIDADES = 0 where TRIBUTAROUTRASATIVIDADES is null"});
}

void RemoverConfiguracaoTransmissao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo FKCFGAUTOSNACTRNCFGAUTOSNAC da Tabela CFGAUTOSNACIONALTRANSMIT...");
  dm.DeletarCONSTRAINTS("CFGAUTOSNACIONALTRANSMIT", "FKCFGAUTOSNACTRNCFGAUTOSNAC");
  dm.IncProgresso("Removendo Tabela CFGAUTOSNACIONALTRANSMIT...");
  AvisarExclusao(dm, "CFGAUTOSNACIONALTRANSMIT",
                 "a configuração de transmissão da automação do Simples Nacional deixa de existir");
  dm.DeletarTabela("CFGAUTOSNACIONALTRANSMIT");
}

void CriarCampoTipoLogin(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo TIPOLOGIN na tabela OPCAOSSIMPLESFEDERAL...");
  dm.CriarCampo("OPCAOSSIMPLESFEDERAL", "TIPOLOGIN", Smallint,
                {.position = 17, .fill = "update OPCAOSSIMPLESFEDERAL set TIPOLOGIN = 1 where TIPOLOGIN IS NULL"});
}
