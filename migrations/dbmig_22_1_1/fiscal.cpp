/*
 * Widens the ISS rate columns, updates operations of Rio de Janeiro and Goiás, and reduces the
 * Simples Nacional transmission queue to one entry per company and period. The queue step is the
 * delicate one: it reports the surplus rows, deletes them, and only then rebuilds the keys without
 * the establishment. One SQL condition is shared by the report and the delete, so both select rows
 * by the same rule.
 */
#include "frame/operacoes_fiscais.h"
#include "host/notices.h"
#include "passos.h"

void AumentarPrecisaoISSEscritorio(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando Precisão do Campo ALIQISS na Tabela CFGESCRITORIO...");
  // Numeric(7, 4) leaves three digits before the decimal point, so a rate such as 2.0125 is kept
  // whole and the largest value is 999.9999.
  dm.MudarTipoCampo("CFGESCRITORIO", "ALIQISS", Numeric(7, 4));
  dm.IncProgresso("Alterando Precisão do Campo ALIQUOTAISSPADRAO na Tabela CFGESCRITORIO...");
  dm.MudarTipoCampo("CFGESCRITORIO", "ALIQUOTAISSPADRAO", Numeric(7, 4));
}

void AumentarPrecisaoISSExcecao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando Precisão do Campo ALIQISS na Tabela EXCECAOISS...");
  dm.MudarTipoCampo("EXCECAOISS", "ALIQISS", Numeric(7, 4));
}

void AumentarPrecisaoISSNota(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando Precisão do Campo ALIQISS na Tabela SERVICONOTA...");
  // The columns of the notes get 16 digits in all, which leaves twelve before the decimal point,
  // against three in the two configuration tables.
  dm.MudarTipoCampo("SERVICONOTA", "ALIQISS", Numeric(16, 4));
  dm.IncProgresso("Alterando Precisão do Campo ALIQISSRETIDO na Tabela SERVICONOTA...");
  dm.MudarTipoCampo("SERVICONOTA", "ALIQISSRETIDO", Numeric(16, 4));
}

void AtualizarOperacoesRJ(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Atualizando data final dos códigos de ajuste RJ050005 e RJ050015...");
    for (int operacao : {36575, 36605}) EncerrarAjuste(dm, operacao, {.seq = 1}, 2021y / 8 / 31);
    dm.IncProgresso("Inserindo nova operações fiscais - ICMS/RJ 5.1.1...");
    // Only the operation itself is created here, in group 60; this step adds no adjustment row for
    // it.
    CriarOperacaoFis(
        dm, 31308,
        "N380003 - Estorno de débito em função de norma relacionada no manual de que trata o Decreto 27.815/2001", 60,
        {.lancaOutraOpe = true, .reference = "Estorno Débitos"});
  });
}

void CriarOperacaoCbenefGO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando operação fiscal Cbenef GO...");
  EmTransacao(dm, [&] { CriarOperacaoFis(dm, 40902, "Cbenef", 69, {.lancaOpeCompl = true}); });
}

namespace {

// True for a row when the same company and period also has a row with a lower CODIGOESTAB. With
// establishments 1, 2 and 5, rows 2 and 5 match and row 1 stays; a lone row of establishment 3
// stays as well. The inner copy is called F, so the full table name still means the outer row. The
// lowest row never matches, so it remains as the one the others are compared with.
constexpr std::string_view filaDeOutroEstabelecimento =
    "EXISTS (SELECT 1 FROM SIMPLESNACIONALFILATRANSMIT F WHERE F.CODIGOEMPRESA = SIMPLESNACIONALFILATRANSMIT.CODIGOEMPRESA "
    "AND F.COMPETENCIA = SIMPLESNACIONALFILATRANSMIT.COMPETENCIA "
    "AND F.CODIGOESTAB < SIMPLESNACIONALFILATRANSMIT.CODIGOESTAB)";

// The entries that go are named, with their status, so that a transmission that was pending can be queued again.
void AvisarFilaExcluida() {
  // Each entry becomes one text, and the notice is sent once with all of them. With no surplus
  // entry there is no notice.
  Nomeados entradas;
  for (const Registro& entrada : ExecutarSQL(
           Format("SELECT CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, STATUS FROM SIMPLESNACIONALFILATRANSMIT WHERE %s "
                  "ORDER BY CODIGOEMPRESA, COMPETENCIA, CODIGOESTAB",
                  filaDeOutroEstabelecimento))) {
    entradas.Incluir(Format("empresa %s, estabelecimento %s, competência %s, status %s", entrada["CODIGOEMPRESA"],
                            entrada["CODIGOESTAB"], entrada["COMPETENCIA"], entrada["STATUS"]));
  }
  if (entradas.Vazio()) return;
  Avisar(
      Format("SIMPLESNACIONALFILATRANSMIT: a fila de transmissão do Simples Nacional passa a ter uma entrada por "
             "empresa e competência, a do primeiro estabelecimento; %d entrada(s) de outros estabelecimentos "
             "excluída(s): %s.",
             entradas.Quantidade(), entradas.Texto("; ")));
}

}  // namespace

void RetirarEstabelecimentoDaFila(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // The new key allows one entry for a company and period: that of its first establishment stays.
  if (dm.TabelaCampoExiste("SIMPLESNACIONALFILATRANSMIT", "CODIGOESTAB")) {
    // Both statements name CODIGOESTAB and would fail once the column is gone, hence the check
    // around them. The report reads the rows, so it has to come before the delete.
    AvisarFilaExcluida();
    ExecutarEmTransacao(dm, Format("DELETE FROM SIMPLESNACIONALFILATRANSMIT WHERE %s", filaDeOutroEstabelecimento));
  }
  AvisarExclusaoCampo(dm, "SIMPLESNACIONALFILATRANSMIT", "CODIGOESTAB");
  dm.IncProgresso("Deletando chave estrangeira FKSIMPLESNACFILATRANSMITCEF na Tabela SIMPLESNACIONALFILATRANSMIT...");
  // The foreign key and the old primary key are dropped before the column, since a database can
  // refuse to drop a column that a key still uses.
  dm.DeletarCONSTRAINTS("SIMPLESNACIONALFILATRANSMIT", "FKSIMPLESNACFILATRANSMITCEF");
  dm.IncProgresso("Deletando chave primária na Tabela SIMPLESNACIONALFILATRANSMIT...");
  dm.DeletarPRIMARYKEY("SIMPLESNACIONALFILATRANSMIT");
  dm.IncProgresso("Excluindo Campo CODIGOESTAB na Tabela SIMPLESNACIONALFILATRANSMIT...");
  dm.DeletarCampo("SIMPLESNACIONALFILATRANSMIT", "CODIGOESTAB");
  dm.IncProgresso("Criando chave primária na Tabela SIMPLESNACIONALFILATRANSMIT...");
  // The key can be created only because the surplus rows are gone: two rows of one company and
  // period would violate it.
  dm.CriarPRIMARYKEY("SIMPLESNACIONALFILATRANSMIT", "CODIGOEMPRESA, COMPETENCIA");
  dm.IncProgresso("Criando chave estrangeira FKSIMPLESNACFILATRANSMITEMPRES na Tabela SIMPLESNACIONALFILATRANSMIT...");
  // Deleting a company now deletes its queue entries with it.
  CriarChaveEstrangeira(dm, "SIMPLESNACIONALFILATRANSMIT", "FKSIMPLESNACFILATRANSMITEMPRES", "CODIGOEMPRESA", "EMPRESA",
                        {.onDelete = Cascade});
}
