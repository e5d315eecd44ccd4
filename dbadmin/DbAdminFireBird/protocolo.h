#pragma once

// The bytes that the database listing exchanges with the server's services manager.

#include "common/gerenciador.h"

enum class Mensagem {
  ConsultaVazia = 65520,
  RespostaInesperada,
  ParametroNaoSuportado,
  ParametroDesconhecido,
  BibliotecaAusente,
};

[[noreturn]] void Falhar(Mensagem mensagem);

/// The request for the databases in use, and the first byte of its reply.
inline constexpr char InformacaoDosBancos = 50;

/// The service parameter buffer for a connection's parameter lines.
std::string MontarParametrosDoServico(const TStringList& parametros);

/// What was read before a fault in the reply stays with the caller.
void LerBancosEmUso(Texto resposta, TStringList& bancos, std::int32_t& numAtt, std::int32_t& numDbs);
