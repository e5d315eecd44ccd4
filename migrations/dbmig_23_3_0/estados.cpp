#include "frame/operacoes_fiscais.h"
#include "host/notices.h"
#include "passos.h"

void CriarCamposIncentivoAM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo FORMACALCULOFATOR na tabela INCENTIVOAM...");
  dm.CriarCampo("INCENTIVOAM", "FORMACALCULOFATOR", Smallint);
  dm.IncProgresso("Criando campo REGRACALCULO na tabela INCENTIVOAM...");
  dm.CriarCampo("INCENTIVOAM", "REGRACALCULO", Varchar(1000));
  dm.IncProgresso("Criando campo GERARCOMPLEMENTAR na tabela INCENTIVOAM...");
  dm.CriarCampo("INCENTIVOAM", "GERARCOMPLEMENTAR", Smallint);
}

void ExigirCamposIncentivoAM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando o campo FORMACALCULOFATOR da tabela INCENTIVOAM...");
  dm.MudarNotNullCampo("INCENTIVOAM", "FORMACALCULOFATOR", {.fillValue = 0});
  dm.IncProgresso("Atualizando o campo GERARCOMPLEMENTAR da tabela INCENTIVOAM...");
  dm.MudarNotNullCampo("INCENTIVOAM", "GERARCOMPLEMENTAR", {.fillValue = 1});
}

void CriarCampoCreditoTransportesES(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CREDPRESTRANSPORTES na tabela OPCAOICMSES...");
  dm.CriarCampo("OPCAOICMSES", "CREDPRESTRANSPORTES", Char(1),
                {.position = 13,
                 .notNull = true,
                 .fill = "update OPCAOICMSES set CREDPRESTRANSPORTES = 0 where CREDPRESTRANSPORTES is null"});
}

void CriarCampoOrigemDadoES(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo ORIGEMDADO na tabela OUTRAOPERACAOICMSES...");
  dm.CriarCampo("OUTRAOPERACAOICMSES", "ORIGEMDADO", Smallint,
                {.position = 12,
                 .notNull = true,
                 .fill = "update OUTRAOPERACAOICMSES set ORIGEMDADO = 0 where ORIGEMDADO is null"});
}

void DesligarLancaOutraOperacao(TnDMConvBase& dm) {
  dm.IncProgresso("Alterando o campo LANCAOUTRAOPE da tabela OPERACAOFIS das operaçoes 27115 e 27110...");
  EmTransacao(dm, [&] {
    // The user is told which of them launched another before, so that a choice of theirs is not lost unseen. A blank
    // flag launched nothing.
    std::vector<std::string> mudadas;
    for (const Registro& operacao :
         ExecutarSQL("select CODIGOOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS in (27115, 27110) and "
                     "coalesce(LANCAOUTRAOPE, ' ') not in ('0', ' ') order by CODIGOOPERACAOFIS desc"))
      mudadas.push_back(operacao["CODIGOOPERACAOFIS"].AsString());
    for (int operacao : {27115, 27110}) AtualizarOperacaoFis(dm, operacao, "OPERACAOFIS", "LANCAOUTRAOPE = '0'");
    if (!mudadas.empty()) {
      Avisar(
          Format("OPERACAOFIS: a(s) operação(ões) fiscal(is) %s deixou(aram) de lançar outra operação "
                 "(LANCAOUTRAOPE), como o ajuste pede; antes lançava(m).",
                 Join(mudadas, ", ")));
    }
  });
}

void CriarOperacoesAP(TnDMConvBase& dm) {
  const SerieDeOperacoes serie{.state = "AP", .group = 42, .options = {.lancaOpeCompl = true}, .kinds = {1, 6}};
  constexpr OperacaoDeAjuste operacoes[]{
      {12225, "70000001", 2017y / 5 / 1,
       "Débitos especiais; Op. Própria; Resp. própria; A apurar; Mercadoria; Diferencial de alíquotas de bem do ativo permanente"},
      {12230, "10000003", 2019y / 1 / 1,
       "Outros créditos; Op. própria; Resp. própria; A apurar; Mercadoria; Crédito Presumido ALCMS"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Operações ICMS - AP - Tabela 5.1.1 e 5.3 ...");
  EmTransacao(dm, [&] {
    CriarOperacaoComAjustes(dm, {.state = "AP", .group = 42, .options = {.lancaOutraOpe = true}, .kinds = {2}},
                            {12220, "020004", 2017y / 5 / 1, "Outros créditos - Ativo imobilizado 1/48"});
    for (const OperacaoDeAjuste& operacao : operacoes) CriarOperacaoComAjustes(dm, serie, operacao);
  });
}
