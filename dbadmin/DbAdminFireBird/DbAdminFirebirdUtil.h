#pragma once

// The exports of the Firebird manager, beside the three that every manager has. A database is a path, with a host and
// a colon before it when it is on a server.

#include "common/gerenciador.h"

extern "C" {

/// With `_AUseService` and a host, the server does the work and `_ABackupFile` is a path on it. `_AClientVersion` is
/// the version that the tool must have (empty for any), and `_AClientLib` the client library's file name. A backup
/// file that is a database, the one backed up or another, is refused before the tool runs. Where this machine shows the
/// backup file, so is one that is no file (a folder, a device) or a file that is neither empty nor a backup; and the
/// new backup is written beside the file that the name finally stands for, and takes that name only when whole: a
/// backup that fails, or whose caller is killed, leaves an earlier one of that name as it was, a link of that name in
/// its place and pointing at it, and no half backup under the name.
void Backup(Texto _ADataBase, Texto _AUserName, Texto _APassword, Texto _ABackupFile, bool _AUseService,
            TnFraProgresso* _AProgress, bool _ACircular, bool _AQuiet, Texto _AClientVersion, Texto _AClientLib,
            bool _AMetadataOnly);

/// Creates `_ADataBase` from the backup. It never replaces a database, nor any other file, and refuses the backup file
/// itself as the target; when it fails it removes what it made. Where this machine shows the target, the database is
/// restored beside it and takes the name only when whole: while the tool runs, and after it is stopped or its caller
/// killed, nobody opens a half database under that name. The tool always reports its progress, `_AQuiet` or not: its
/// closing lines are the only sign that it restored it all.
void Restore(Texto _ADataBase, Texto _AUserName, Texto _APassword, Texto _ABackupFile, bool _AUseService,
             TnFraProgresso* _AProgress, bool _ACircular, bool _AQuiet, Texto _AClientVersion, Texto _AClientLib,
             bool _AInactiveIndices);

/// These three close the connection for the run, and open it again on every way out. They refuse, before anything,
/// while the caller has a transaction open, which closing would roll back. An `_ADataBase` without a host is on the
/// connection's.
void BackupConn(TnDMConexao& _AConexao, Texto _ABackupFile, bool _AUseService, TnFraProgresso* _AProgress,
                bool _ACircular, bool _AMetadataOnly);
void RestoreConn(TnDMConexao& _AConexao, Texto _APassword, Texto _ABackupFile, Texto _ADataBase, bool _AUseService,
                 TnFraProgresso* _AProgress, bool _ACircular, bool _AInactiveIndices);
/// Copies the connection's database without its rows, by way of a ".fbk" file that stays beside the copy: the copy's
/// name with ".fbk", or with a number and ".fbk" where a file has that name already. A copy that fails removes that
/// backup. An empty user or password is the connection's.
void CriarDataBaseVazia(TnDMConexao& _AConexao, Texto _ADataBase, Texto _AUserName, Texto _APassword,
                        bool _AInactiveIndices);

/// The server's users. Firebird has no use for `AGroupName`.
void AddUser(TnDMConexao& _AConexao, Texto AUserName, Texto AUserPass, Texto AGroupName, Texto AFirstName,
             Texto AMiddleName, Texto ALastName);
void ModifyUser(TnDMConexao& _AConexao, Texto AUserName, Texto AUserPass, Texto AGroupName, Texto AFirstName,
                Texto AMiddleName, Texto ALastName);
void DeleteUser(TnDMConexao& _AConexao, Texto AUserName);
/// Appends "user;first name;middle name;last name" for each.
void PegarUser(TnDMConexao& _AConexao, TStringList* _AUsr);

/// Appends the databases that the server has in use, and gives its counts of attachments and databases.
void PegarDataBases(TnDMConexao& _AConexao, TStringList* _ADbs, std::int32_t& _ANumAtt, std::int32_t& _ANumDbs);

/// Always empty.
std::string PegarPlan(TnDMConexao& _AConexao, Texto _ASql);
}
