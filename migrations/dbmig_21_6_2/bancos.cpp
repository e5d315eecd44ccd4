/*
 * Widens the bank account number to 30 characters in four tables, then adjusts two values that
 * belong to banking: the payslip contract of bank 237 and the balance check of the reconciliation
 * settings. The check for contracts that are too long stands apart from the copy it protects, so
 * that it can run before any change is made. The data steps work inside a transaction, while the
 * widening is a chain of schema changes whose order matters.
 */
#include "frame/visao_funcionario.h"
#include "host/named_rows.h"
#include "host/notices.h"
#include "passos.h"

void AmpliarNumeroConta(TnDMConvBase& dm) {
  // ESTABAGENCIA's primary key and CHEQUE's foreign key share this list, so their columns pair up
  // in the same order.
  constexpr std::string_view conta = "CODIGOEMPRESA, CODIGOESTAB, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA";
  const auto ampliar = [&](std::string_view tabela) {
    dm.IncProgresso(Format("Mudando o Tipo do Campo NUMEROCONTA da Tabela %s...", tabela));
    dm.MudarTipoCampo(tabela, "NUMEROCONTA", Varchar(30));
  };

  // NUMEROCONTA belongs to the keys of CHEQUE and ESTABAGENCIA, so they come off before the type
  // changes. The foreign key goes first because it depends on ESTABAGENCIA's primary key.
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando FKCHEQUEESTABAGENCIA da Tabela CHEQUE...");
  dm.DeletarCONSTRAINTS("CHEQUE", "FKCHEQUEESTABAGENCIA");
  dm.IncProgresso("Deletando PK da Tabela CHEQUE...");
  dm.DeletarPRIMARYKEY("CHEQUE");
  ampliar("CHEQUE");

  dm.IncProgresso("Deletando PK da Tabela ESTABAGENCIA...");
  dm.DeletarPRIMARYKEY("ESTABAGENCIA");
  ampliar("ESTABAGENCIA");
  dm.IncProgresso("Criando PK da Tabela ESTABAGENCIA...");
  dm.CriarPRIMARYKEY("ESTABAGENCIA", conta);

  // The view is dropped around the change to FUNCCONTRATO and rebuilt from the 21.6.0 select; a
  // column absent from that select would be absent from the view afterwards.
  dm.IncProgresso("Removendo View FUNCIONARIO...");
  dm.DeletarVisao("FUNCIONARIO");
  ampliar("FUNCCONTRATO");
  dm.IncProgresso("Criando View FUNCIONARIO...");
  dm.CriarVisao("FUNCIONARIO", VisaoFuncionario_21_6_0().Select());

  ampliar("REDUCAOCONTRATOTRABALHO");
  dm.IncProgresso("Criando PK da Tabela CHEQUE...");
  dm.CriarPRIMARYKEY("CHEQUE", "CODIGOEMPRESA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, NUMEROCHEQUE, CODIGOESTAB");
  // The foreign key comes last: both sides must already have the wider type, and ESTABAGENCIA its
  // primary key again.
  dm.IncProgresso("Criando FKCHEQUEESTABAGENCIA da Tabela CHEQUE...");
  CriarChaveEstrangeira(dm, "CHEQUE", "FKCHEQUEESTABAGENCIA", conta, "ESTABAGENCIA");
}

void RecusarContratosHoleriteLongos(TnDMConvBase& dm) {
  const std::optional<TipoCampo> tipo = dm.TipoDoCampo("ESTABAGENCIA", "NUMCONTRHOLERIT");
  // With no target column, no positive size for it or no source column, there is nothing to
  // measure and the check passes.
  if (!tipo || tipo->size <= 0 || !dm.TabelaCampoExiste("ESTABAGENCIA", "NUMEROCONTRATO")) return;
  // Lists the rows that PreencherContratoHolerite would fill and whose contract exceeds the target
  // size. Trailing blanks do not count, and a null contract is not listed because its length is
  // null. With a size of 15, a contract of 15 characters passes and one of 16 is reported.
  const Nomeados longos =
      NomearLinhas(Format("SELECT CODIGOEMPRESA, CODIGOESTAB, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, NUMEROCONTRATO "
                          "FROM ESTABAGENCIA WHERE CODIGOBANCO = 237 AND NUMCONTRHOLERIT IS NULL "
                          "AND CHAR_LENGTH(TRIM(TRAILING FROM NUMEROCONTRATO)) > %d "
                          "ORDER BY CODIGOEMPRESA, CODIGOESTAB, NUMEROAGENCIA, NUMEROCONTA",
                          tipo->size));
  if (longos.Vazio()) return;
  throw Exception(
      Format("ESTABAGENCIA: o número do contrato (NUMEROCONTRATO) das agências do Bradesco passa a ser o contrato "
             "do holerite (NUMCONTRHOLERIT), que tem %d caracteres, e o de %d agência(s) é mais longo "
             "(CODIGOEMPRESA, CODIGOESTAB, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, NUMEROCONTRATO): %s. Amplie "
             "NUMCONTRHOLERIT ao tamanho de NUMEROCONTRATO, ou informe o contrato do holerite dessas agências, e "
             "converta novamente.",
             tipo->size, longos.Quantidade(), longos.Texto()));
}

void PreencherContratoHolerite(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Ajustando Valores do Campo NUMCONTRHOLERIT na tabela ESTABAGENCIA Para o Banco Bradesco...");
  // Only null payslip contracts are filled, so a value already entered is kept and a second run
  // leaves it alone.
  ExecutarEmTransacao(
      dm,
      "UPDATE ESTABAGENCIA SET NUMCONTRHOLERIT = NUMEROCONTRATO WHERE CODIGOBANCO = 237 AND NUMCONTRHOLERIT IS NULL",
      {neKeyViolation});
}

void DesligarValidacaoSaldo(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Ajustando Valor do Campo VALIDARSALDO na tabela CFGCONCILIACAOBANCARIA...");
  // Without a VAN there is no statement to check the balance against, so the check goes off, even where the user had
  // switched it on: those configurations are told with the value they held.
  EmTransacao(dm, [&] {
    // The old values have to be read before the update overwrites them. A null VALIDARSALDO does
    // not satisfy the comparison, so it is set to 0 without being reported.
    if (const Nomeados ligadas = NomearLinhas(
            "SELECT CODIGOEMPRESA, SEQ, VALIDARSALDO FROM CFGCONCILIACAOBANCARIA WHERE VALIDARSALDO <> '0' "
            "AND NOT EXISTS (SELECT 1 FROM CONFIGURACAOVAN) ORDER BY CODIGOEMPRESA, SEQ");
        !ligadas.Vazio()) {
      Avisar(
          Format("CFGCONCILIACAOBANCARIA: não há configuração de VAN (CONFIGURACAOVAN), e a validação do saldo "
                 "(VALIDARSALDO) passou a ser 0 em %d configuração(ões) da conciliação bancária que tinham outro "
                 "valor (CODIGOEMPRESA, SEQ, VALIDARSALDO: %s).",
                 ligadas.Quantidade(), ligadas.Texto()));
    }
    dm.ExecutarSQL(
        "UPDATE CFGCONCILIACAOBANCARIA SET VALIDARSALDO = 0 WHERE NOT EXISTS (SELECT 1 FROM CONFIGURACAOVAN)",
        {neKeyViolation});
  });
}
