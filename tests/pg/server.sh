#!/usr/bin/env bash
# A PostgreSQL server of the tests' own: a cluster in a temporary folder, run by an unprivileged
# user, on a free port of 127.0.0.1 and on a socket in its folder.
#   server.sh avvia DIR      makes the cluster and starts it; DIR/ambiente then holds its address
#   server.sh sospendi DIR   stops it the way a crash of the school's server would look to us
#   server.sh riprendi DIR   starts it again on the same port, with its data
#   server.sh congela DIR    freezes the server's main process: new connections get no answer
#   server.sh scongela DIR   lets it go on
#   server.sh ferma DIR      stops it and removes every file of it
# Roles: `trilvano` (owner of the database `trilvano`, password in DIR/pgpass, the libpq
# password file), `scuola` (may only read and write the tables, password in the same file),
# `strano` (a password full of quotes, spaces and signs, in DIR/password_strano only).
set -euo pipefail

comando=${1:?avvia, sospendi, riprendi o ferma}
cartella=${2:?la cartella del server}
mkdir -p "$cartella"
cartella=$(cd "$cartella" && pwd)
# The server's user may not be allowed into the caller's folder.
cd /
umask 077

# The newest PostgreSQL that Debian installed.
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[[ -x "$bin/initdb" ]] || { echo "PostgreSQL non installato (pacchetto postgresql)" >&2; exit 1; }

# postgres refuses to run as root: there, the cluster belongs to `nobody`.
come=()
if [[ $(id -u) -eq 0 ]]; then
  come=(runuser -u nobody --)
fi

dati() { cat "$cartella/dati" 2>/dev/null || true; }

ferma() {
  local d
  d=$(dati)
  if [[ -n "$d" && -f "$d/cluster/postmaster.pid" ]]; then
    "${come[@]}" "$bin/pg_ctl" -D "$d/cluster" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
}

avvia_cluster() {
  local d=$1 porta=$2
  "${come[@]}" "$bin/pg_ctl" -D "$d/cluster" -l "$d/log" -w -t 60 \
    -o "-p $porta -k $d/socket -c listen_addresses=127.0.0.1" start >/dev/null
}

case "$comando" in
avvia)
  # What a killed run left behind goes first.
  ferma
  d=$(dati)
  [[ -n "$d" && -d "$d" ]] && rm -rf "$d"
  d=$(mktemp -d /tmp/trilvano-pg.XXXXXX)
  echo "$d" >"$cartella/dati"
  mkdir "$d/socket"
  [[ ${#come[@]} -gt 0 ]] && chown -R nobody "$d"
  # The superuser's password only for initdb; the tests connect as the two roles below.
  printf '%s\n' "$(head -c 18 /dev/urandom | base64)" >"$d/superpw"
  chown --reference="$d" "$d/superpw"
  "${come[@]}" "$bin/initdb" -D "$d/cluster" -U postgres --pwfile="$d/superpw" -E UTF8 \
    --locale=C.UTF-8 --auth-local=trust --auth-host=scram-sha-256 >"$cartella/initdb.log" 2>&1
  # A free port: a random one, again when another program took it first.
  for tentativo in 1 2 3 4 5 6 7 8 9 10; do
    porta=$(shuf -i 20000-59999 -n 1)
    if avvia_cluster "$d" "$porta" 2>/dev/null; then
      break
    fi
    porta=
  done
  [[ -n "$porta" ]] || { cat "$d/log" >&2; echo "il server non parte" >&2; exit 1; }
  echo "$porta" >"$cartella/porta"
  pw_trilvano=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  pw_scuola=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  # Every sign that could break out of a quoted libpq value or a URI.
  pw_strano="a'b\\c d;e=f@g:h%z\"y"
  psql=("${come[@]}" "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$d/socket" -p "$porta" -U postgres)
  "${psql[@]}" -d postgres <<SQL
CREATE ROLE trilvano LOGIN PASSWORD '$pw_trilvano';
CREATE ROLE scuola LOGIN PASSWORD '$pw_scuola';
CREATE ROLE strano LOGIN PASSWORD \$q\$$pw_strano\$q\$;
CREATE DATABASE trilvano OWNER trilvano;
SQL
  # The libpq password file, owner-only as libpq wants it (the tests run as the user who
  # started this script).
  {
    echo "127.0.0.1:$porta:trilvano:trilvano:$pw_trilvano"
    echo "127.0.0.1:$porta:trilvano:scuola:$pw_scuola"
  } >"$cartella/pgpass"
  echo "$pw_trilvano" >"$cartella/password_trilvano"
  printf '%s\n' "$pw_strano" >"$cartella/password_strano"
  {
    echo "PGHOST=127.0.0.1"
    echo "PGPORT=$porta"
    echo "PGPASSFILE=$cartella/pgpass"
  } >"$cartella/ambiente"
  ;;
sospendi)
  d=$(dati)
  "${come[@]}" "$bin/pg_ctl" -D "$d/cluster" -m fast -w -t 60 stop >/dev/null
  ;;
riprendi)
  d=$(dati)
  avvia_cluster "$d" "$(cat "$cartella/porta")"
  ;;
congela | scongela)
  d=$(dati)
  segnale=STOP
  [[ "$comando" == scongela ]] && segnale=CONT
  kill -s "$segnale" "$(head -n 1 "$d/cluster/postmaster.pid")"
  ;;
ferma)
  # A frozen server would not hear the stop.
  d=$(dati)
  if [[ -n "$d" && -f "$d/cluster/postmaster.pid" ]]; then
    kill -s CONT "$(head -n 1 "$d/cluster/postmaster.pid")" 2>/dev/null || true
  fi
  ferma
  d=$(dati)
  [[ -n "$d" && -d "$d" ]] && rm -rf "$d"
  rm -f "$cartella/dati" "$cartella/porta" "$cartella/ambiente" "$cartella/pgpass" \
    "$cartella/password_trilvano" "$cartella/password_strano"
  ;;
*)
  echo "comando sconosciuto: $comando" >&2
  exit 2
  ;;
esac
