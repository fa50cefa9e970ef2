// kpasswd ROLE: reads a password (one line) from standard input and sets it
// as ROLE's, connected by libpq's environment (PGHOST, PGPORT, PGUSER,
// PGDATABASE, PGSERVICE, PGPASSFILE...).  The password is turned into its
// SCRAM verifier here; only the verifier reaches the server, with statement
// logging and tracking off.  Exit code 0, else 1 with the reason.
#include <libpq-fe.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

int fail(const std::string &why) {
  std::fprintf(stderr, "kpasswd: %s\n", why.c_str());
  return 1;
}

bool run(PGconn *c, const std::string &sql) {
  PGresult *r = PQexec(c, sql.c_str());
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  PQclear(r);
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2 || !*argv[1]) return fail("usage: kpasswd ROLE < password");
  std::string password;
  if (!std::getline(std::cin, password) || password.empty()) return fail("no password on standard input");
  PGconn *c = PQconnectdb("");
  if (PQstatus(c) != CONNECTION_OK) {
    std::string why = PQerrorMessage(c);
    PQfinish(c);
    return fail("cannot connect: " + why);
  }
  char *verifier = PQencryptPasswordConn(c, password.c_str(), argv[1], "scram-sha-256");
  std::fill(password.begin(), password.end(), '\0');
  if (!verifier) {
    std::string why = PQerrorMessage(c);
    PQfinish(c);
    return fail("cannot make the verifier: " + why);
  }
  char *role = PQescapeIdentifier(c, argv[1], std::strlen(argv[1]));
  char *literal = PQescapeLiteral(c, verifier, std::strlen(verifier));
  PQfreemem(verifier);
  bool ok = role && literal && run(c, "SET log_statement = 'none'") &&
            run(c, "SET pg_stat_statements.track = 'none'") &&
            run(c, std::string("ALTER ROLE ") + role + " PASSWORD " + literal);
  std::string why = ok ? "" : PQerrorMessage(c);
  PQfreemem(role);
  PQfreemem(literal);
  PQfinish(c);
  return ok ? 0 : fail("cannot set the password: " + why);
}
