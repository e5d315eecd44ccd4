/*
 * Changes tax tables: end dates of adjustment codes for Goiás, the key of the third-party API
 * clients, a field of ISS version 74, a column in CFGDRE and a foreign key of ECFCONTAPARTEB. The
 * steps do not depend on one another, but inside a step the order counts, as keys are dropped
 * before what they cover is changed. Steps that rewrite several related rows do so in one
 * transaction.
 */
#include "frame/operacoes_fiscais.h"
#include "frame/sistemas_iss.h"
#include "host/named_rows.h"
#include "host/notices.h"
#include "passos.h"

void ReabrirAjustesGO(TnDMConvBase& dm) {
  constexpr std::array operacoes{39918, 39942, 39945, 39951, 39954, 39960, 39966, 39972};

  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando data fim de códigos de ajuste de Goiás...");
  EmTransacao(dm, [&] {
    // Built before the loop from all the codes and alive until the block ends, so it spans every
    // call below.
    const LinhasDeAjusteDeUmaVez deUmaVez(std::vector<std::int64_t>(operacoes.begin(), operacoes.end()));
    for (int operacao : operacoes) EncerrarAjuste(dm, operacao, {}, SemDataFinal);
  });
}

// A client now belongs to an office, which no stored one names: they have to register again.
void RefazerChaveClienteAPI(TnDMConvBase& dm) {
  // On any other kind of connection the whole step is skipped, and the clients are kept.
  if (PegarTipoCon() != TTipoCon::Firebird) return;
  dm.Reconectar(10, false);
  dm.IncProgresso("Limpando tabela CLIENTEAPITERCEIROS...");
  // The table's new key takes the office, which the old rows lack: they are entered again afterwards.
  if (const RegistrosNomeados clientes = NomearRegistros("CLIENTEAPITERCEIROS"); !clientes.linhas.Vazio())
    Avisar(
        Format("CLIENTEAPITERCEIROS: %d cliente(s) da API de terceiros excluído(s) para a nova chave, por cliente e "
               "escritório%s; cadastre-os de novo.",
               clientes.linhas.Quantidade(), clientes.Texto()));
  // The rows go before the column is added, so the foreign key to ESCRITORIO created at the end
  // finds none without a valid office.
  ExecutarEmTransacao(dm, "DELETE FROM CLIENTEAPITERCEIROS");
  dm.IncProgresso("Excluindo Primary key CLIENTEAPITERCEIROS...");
  dm.DeletarPRIMARYKEY("CLIENTEAPITERCEIROS");
  dm.IncProgresso("Criando coluna CODIGOESCRIT na tabela CLIENTEAPITERCEIROS...");
  dm.CriarCampo("CLIENTEAPITERCEIROS", "CODIGOESCRIT", Integer,
                {.position = 2,
                 .notNull = true,
                 .fill = "update CLIENTEAPITERCEIROS set CODIGOESCRIT = 0 where CODIGOESCRIT is null"});
  dm.IncProgresso("Criando Primary key CLIENTEAPITERCEIROS...");
  dm.CriarPRIMARYKEY("CLIENTEAPITERCEIROS", "CODIGOCLIENTE, CODIGOESCRIT");
  dm.IncProgresso("Criando Foreign key FKCLIENTEAPITERCEIROSESC...");
  CriarChaveEstrangeira(dm, "CLIENTEAPITERCEIROS", "FKCLIENTEAPITERCEIROSESC", "CODIGOESCRIT", "ESCRITORIO");
}

void InserirCampoVersaoISS74(TnDMConvBase& dm) {
  constexpr CampoVersaoISS campos[]{{.ordem = 8, .campo = 2, .tamanho = 7}};

  dm.Reconectar(10, false);
  // With the field there, the others have made room for it already.
  if (nDMSQLDataSet.PegarTemRegistro("CAMPOVERSAOISS", "CODIGOCAMPO", "CODIGOCAMPO = 2 and CODIGOVERSAO = 74")) return;
  // The shift and the insert must stand or fall together: the test above looks only for the
  // inserted field, so a shift kept without it would be repeated on the next run.
  EmTransacao(dm, [&] {
    dm.IncProgresso("Atualizando ordem da tabela CAMPOVERSAOISS versão 74...");
    // Frees place 8 for the new field: a field at 8 moves to 9 and one at 9 to 10, while 7 stays.
    dm.ExecutarSQL("update CAMPOVERSAOISS set ORDEM = ORDEM + 1 where CODIGOVERSAO = 74 and ORDEM > 7",
                   {neKeyViolation});
    dm.IncProgresso("Criando campo na tabela CAMPOVERSAOISS versão 74...");
    InserirCamposVersaoISS(dm, 74, campos);
  });
}

void CriarCampoCodigoBigData(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo CODIGOBIGDATA na tabela CFGDRE...");
  dm.CriarCampo("CFGDRE", "CODIGOBIGDATA", Smallint, {.position = 4});
}

void RestaurarCascataContaParteB(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando FK tabela ECFCONTAPARTEB...");
  // The new key takes the same name, so the old one has to go first. With the cascade, deleting an
  // ECFLCTOPARTEA row also deletes the ECFCONTAPARTEB rows that refer to it.
  dm.DeletarCONSTRAINTS("ECFCONTAPARTEB", "FKECFCTAPARTEBLCTOPARTEA");
  CriarChaveEstrangeira(dm, "ECFCONTAPARTEB", "FKECFCTAPARTEBLCTOPARTEA",
                        "CODIGOEMPRESA, CODIGOESTAB, TIPOIMPOSTO, CODIGOOPERACAOFIS, DATALCTOFIS", "ECFLCTOPARTEA",
                        {.onDelete = Cascade});
}
