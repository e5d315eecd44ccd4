#pragma once

// What lies at a path that the backup tool is about to write, and on which machine.

#include "common/gerenciador.h"

/// A path as the server that opens it sees it. Without a server, the path is the tool's, on this machine.
struct Local {
  std::string servidor;
  std::string caminho;

  /// Whether this machine shows the same file under the same path: then it can be looked at without the server.
  bool Visivel() const;
  /// The name under which the server opens it.
  std::string Nome() const;
};

/// Whether the path begins at the root of its system, Unix or Windows: a relative one depends on who opens it.
bool EhCaminhoCompleto(Texto caminho);

/// Refuses, in the name of `funcao`, a user name that the server could not take. Every login with a name given by the
/// caller passes here first: a server of version 3 stops at a name of more than 31 bytes, and every session with it.
void RecusarUsuarioLongo(Texto funcao, Texto usuario);

/// Refuses, in the name of `funcao`, a path for a database to be made that holds a colon past its drive: the client and
/// the server alike take what comes before it for the name of a server, and no database can be made or opened there.
void RecusarDoisPontos(Texto funcao, Texto caminho);

enum class Conteudo { Nada, Banco, OutroArquivo, Desconhecido };

/// Looks at the file's header where this machine shows it, or asks the server.
Conteudo ConteudoDe(const Local& local, Texto usuario, Texto senha);

/// Whether two paths are the same file, by any spelling: links, relative paths, a host under another name.
bool MesmoArquivo(const Local& um, const Local& outro);

/// Removes a database that a failed restore left, through its server when it has one. Raises when it cannot.
void RemoverBanco(const Local& local, Texto usuario, Texto senha);

/// Where a database that this machine shows is made: beside its name, under one that nothing has, until it is whole.
/// Empty where it can only be made under the name itself, as for a name that is no full path, which may be an alias.
/// Whatever stops its making, the killing of its maker included, leaves nothing under the name that a user opens.
std::string BancoProvisorio(const Local& destino);

/// Gives the database made under `provisorio` its name, in the name of `funcao`, never over what came under it
/// meanwhile. `feito` says how it was made, for the message.
void DarONome(Texto funcao, Texto feito, const std::string& provisorio, const std::string& final);
