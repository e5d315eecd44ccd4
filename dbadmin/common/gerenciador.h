#pragma once

// What every manager includes: the host's contract, the three exports that all of them have, and what they share.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/connection.h"
#include "host/files.h"
#include "host/progress_frame.h"
#include "host/query.h"
#include "host/string_list.h"
#include "host/text.h"

using Texto = std::string_view;

extern "C" {

std::string Versao(TnDMConexao& _AConexao);

/// Appends one line for each connected session: who, where and in which program.
void PegarUsuarios(TnDMConexao& _AConexao, TStringList* _AUser);

/// A creation that fails leaves nothing that it made, and nothing that was there before is removed.
void CriarDataBase(TnDMConexao& _AConexao, Texto _ADataBase, Texto _AUserName, Texto _APassword);
}

inline const std::string QuebraDeLinha = "\r\n";

/// Raises the managers' refusal of a missing argument unless `informado`.
void ExigirParametro(bool informado, Texto funcao, Texto parametro);

/// Refuses, in the name of `funcao`, a path that names nothing: an empty one, a folder's with its separator at the end,
/// or a host's or a drive's with nothing after its colon. A tool would take it for the current folder, or for a hidden
/// name in it. `oQue` says what to give instead.
void ExigirNome(Texto funcao, Texto caminho, Texto oQue);

/// `texto` between two delimiters, with every closing one inside it doubled: a literal, or a quoted identifier.
std::string Delimitar(Texto texto, Texto abre, Texto fecha);

/// The value of one of the connection's parameters.
std::string Parametro(const TnDMConexao& conexao, Texto nome);

/// Runs `passos` on what was just created; when they fail, removes it with `remocao`. When the removal fails too,
/// `ficou` says what was left, after the failure of `passos`.
void RemoverSeFalhar(const std::function<void()>& remocao, Texto ficou, const std::function<void()>& passos);

/// Closes the connection for `trabalho`, and opens it again on every way out. Refuses, in the name of `funcao`, while
/// the caller has a transaction open, on it or on its clone, before it closes anything.
void ComConexaoFechada(const TnDMConexao& conexao, Texto funcao, const std::function<void()>& trabalho);

/// A database's name, taken apart at its first colon. One letter before it is a drive, not a host, and an absolute path
/// ("/x", "C:\\x", "C:/x") has none, whatever colons follow.
struct Endereco {
  std::string host;  ///< Empty when the name has none.
  std::string caminho;
};
Endereco SepararHost(Texto banco);

/// `banco` on `host`, unless it names its own or `host` is none.
std::string NoHost(Texto host, Texto banco);

/// Appends the column USERNAME of every row.
void AcrescentarUsuarios(const TnClientDataSet& sessoes, TStringList& usuarios);

/// `PegarUsuarios` in a transaction of its own or, while the caller has one open, afresh without harm to it: on the
/// caller's session under a savepoint, after `renovacao` drops the transaction's view of the sessions, or, without
/// one, on a session of its own that is closed again. `consulta` gives each session's USERNAME, and PROPRIA 1 for the
/// session that asks, which a session of its own leaves out. A failure raises, and leaves the list as far as it got.
void ListarUsuariosConectados(const TnDMConexao& conexao, TStringList* usuarios, Texto consulta, Texto renovacao = {});

/// The server's version number as two digits, four, two and the rest.
std::string VersaoComPontos(std::int64_t versao);
