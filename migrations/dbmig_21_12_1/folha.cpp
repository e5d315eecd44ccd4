#include <algorithm>

#include "frame/dissidio_interno.h"
#include "host/notices.h"
#include "passos.h"

void MoverProcessoParaDissidio(TnDMConvBase& dm) {
  constexpr std::string_view origem =
      "FROM SINDDISSIDIOOUTINF O WHERE O.CODIGOSINDDISSIDIO = SINDDISSIDIO.CODIGOSINDDISSIDIO";

  const auto tipoDeles = [&](std::string_view campo) {
    return dm.TabelaCampoExiste("SINDDISSIDIOOUTINF") ? dm.TipoDoCampo("SINDDISSIDIOOUTINF", campo) : std::nullopt;
  };
  // A column that the customer widened in SINDDISSIDIOOUTINF, or gave a type that holds more, keeps what it holds
  // where its values go, so that none is cut or rounded; a notice says so. A text stays a text, and so does a text of
  // the customer's where the release has a number: a number of the customer's goes into a text wide enough for any
  // value that its column holds, with sign and point. A Firebird NUMERIC holds as many digits as the whole number
  // that stores it, past its declared precision; one without precision (PostgreSQL) goes into a text without limit.
  const auto tipoDoDestino = [&](std::string_view campo, TipoCampo nosso) {
    const std::optional<TipoCampo> deles = tipoDeles(campo);
    if (!deles) return nosso;
    const auto largura = [](TipoCampo numero) {
      switch (numero.type) {
        case TFieldType::Smallint: return 6;
        case TFieldType::Integer: return 11;
        case TFieldType::Bigint: return 20;
        case TFieldType::Numeric: {
          const int digitos = numero.size <= 4 ? 5 : numero.size <= 9 ? 10 : numero.size <= 18 ? 19 : numero.size;
          return digitos + 1 + (numero.scale > 0 ? 1 : 0) + (numero.scale >= digitos ? 1 : 0);
        }
        default: return 24;
      }
    };
    const bool texto = deles->type == TFieldType::Varchar || deles->type == TFieldType::Char;
    const bool semLimite = deles->type == TFieldType::Clob || (deles->type == TFieldType::Numeric && deles->size <= 0);
    const bool numero = deles->type == TFieldType::Smallint || deles->type == TFieldType::Integer ||
                        deles->type == TFieldType::Bigint || deles->type == TFieldType::Numeric ||
                        deles->type == TFieldType::Double;
    TipoCampo destino = nosso;
    if (semLimite && (nosso.type == TFieldType::Varchar || deles->type == TFieldType::Clob)) {
      destino = Clob;
    } else if (nosso.type == TFieldType::Varchar) {
      if (texto || numero) destino = Varchar(std::max(nosso.size, texto ? deles->size : largura(*deles)));
    } else if (texto) {
      destino = Varchar(deles->size);
    } else if (deles->type == TFieldType::Bigint || deles->type == TFieldType::Numeric ||
               deles->type == TFieldType::Double) {
      destino = *deles;
    }
    if (destino == nosso || dm.TabelaCampoExiste("SINDDISSIDIO", campo)) return destino;
    const std::string antes = nosso.type == TFieldType::Varchar ? Format("texto de %d caracteres", nosso.size)
                                                                : std::string("número inteiro");
    if (destino.type == TFieldType::Clob) {
      Avisar(
          Format("SINDDISSIDIO.%s: criado como texto sem limite de tamanho, e não como %s, porque "
                 "SINDDISSIDIOOUTINF.%s do cliente não tem limite, para que nenhum valor seja cortado.",
                 campo, antes, campo));
    } else if (destino.type == TFieldType::Varchar) {
      Avisar(
          Format("SINDDISSIDIO.%s: criado como texto de %d caracteres, como SINDDISSIDIOOUTINF.%s do cliente, e não "
                 "como %s, para que nenhum valor seja cortado.",
                 campo, destino.size, campo, antes));
    } else {
      Avisar(
          Format("SINDDISSIDIO.%s: criado com o tipo que SINDDISSIDIOOUTINF.%s tem no cliente, e não como %s, para "
                 "que nenhum valor seja cortado ou arredondado.",
                 campo, campo, antes));
    }
    return destino;
  };
  // A char of the customer's holds its value padded with blanks, which the text that it goes to does not keep.
  const auto valorDeles = [&](std::string_view campo) {
    const std::optional<TipoCampo> deles = tipoDeles(campo);
    return deles && deles->type == TFieldType::Char ? Format("TRIM(TRAILING FROM O.%s)", campo) : Format("O.%s", campo);
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo PROCESSO na tabela SINDDISSIDIO...");
  dm.CriarCampo("SINDDISSIDIO", "PROCESSO", tipoDoDestino("PROCESSO", Varchar(11)), {.position = 11});
  dm.IncProgresso("Criando campo PROCESSOANO na tabela SINDDISSIDIO...");
  dm.CriarCampo("SINDDISSIDIO", "PROCESSOANO", tipoDoDestino("PROCESSOANO", Integer), {.position = 12});
  dm.IncProgresso("Criando campo VARAJCJ na tabela SINDDISSIDIO...");
  dm.CriarCampo("SINDDISSIDIO", "VARAJCJ", tipoDoDestino("VARAJCJ", Varchar(5)), {.position = 13});
  if (dm.TabelaCampoExiste("SINDDISSIDIOOUTINF")) {
    ExecutarEmTransacao(dm, Format("UPDATE SINDDISSIDIO SET PROCESSO = (SELECT %1:s %0:s), "
                                   "PROCESSOANO = (SELECT %2:s %0:s), VARAJCJ = (SELECT %3:s %0:s) "
                                   "WHERE EXISTS (SELECT 1 %0:s)",
                                   origem, valorDeles("PROCESSO"), valorDeles("PROCESSOANO"), valorDeles("VARAJCJ")));
  }
  dm.IncProgresso("Apagando constraint FKSINDDISSIDIOOUTINF...");
  dm.DeletarCONSTRAINTS("SINDDISSIDIOOUTINF", "FKSINDDISSIDIOOUTINF");
  dm.IncProgresso("Apagando tabela SINDDISSIDIOOUTINF...");
  dm.DeletarTabela("SINDDISSIDIOOUTINF");
}

void CriarChavesDissidio(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando constraint FKSINDDISSIDIOEMPRESAEMPRESA na tabela SINDDISSIDIOEMPRESA...");
  CriarChaveEstrangeira(dm, "SINDDISSIDIOEMPRESA", "FKSINDDISSIDIOEMPRESAEMPRESA", "CODIGOEMPRESA", "EMPRESA",
                        {.onDelete = Cascade});
  dm.IncProgresso("Criando constraint FKFUNCSALARIOSINDDISSIDIO na tabela FUNCSALARIO...");
  CriarChaveEstrangeira(dm, "FUNCSALARIO", "FKFUNCSALARIOSINDDISSIDIO", "CODIGOSINDDISSIDIO", "SINDDISSIDIO");
}

void TrocarModeloImpressaoGPS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando modelo da tabela CFGCALCAUTOGPS de Código de barras para Gráfico...");
  EmTransacao(dm, [&] {
    // The barcode model was the customer's choice: the companies that had it are told.
    Nomeados empresas;
    for (const Registro& configuracao :
         ExecutarSQL(FormatSQL("SELECT CODIGOEMPRESA FROM CFGCALCAUTOGPS WHERE MODELOIMP = %s ORDER BY 1", "4")))
      empresas.Incluir(configuracao["CODIGOEMPRESA"].AsString());
    dm.ExecutarSQL(FormatSQL("UPDATE CFGCALCAUTOGPS SET MODELOIMP = %s WHERE MODELOIMP = %s", "1", "4"),
                   {neKeyViolation});
    if (!empresas.Vazio()) {
      Avisar(
          Format("CFGCALCAUTOGPS: o modelo de impressão da GPS por código de barras (4) deixou de existir, e %d "
                 "configuração(ões) que o usavam passaram ao modelo gráfico (1) (CODIGOEMPRESA: %s).",
                 empresas.Quantidade(), empresas.Texto()));
    }
  });
}

void CriarCampoDataLimitePagamento(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DATALIMITEPGTO na tabela SINDDISSIDIOPARCELA...");
  dm.CriarCampo("SINDDISSIDIOPARCELA", "DATALIMITEPGTO", Date, {.position = 4});
}

void CriarDissidioInterno(TnDMConvBase& dm) { VincularNormativosAoDissidioZero(dm); }

void RemoverChaveUnicaPreAdmissao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando CONSTRAINT IXFUNCCONTRATOPREFUNC da tabela FUNCCONTRATOPRE...");
  dm.DeletarCONSTRAINTSUnico("IXFUNCCONTRATOPREFUNC", "FUNCCONTRATOPRE");
}
