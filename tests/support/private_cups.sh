#!/usr/bin/env bash
# Runs a command against a CUPS scheduler of its own: two queues that write their jobs to files, the
# client's settings (the default printer included) in a temporary folder, nothing of the machine's
# printers touched, job numbers no other private scheduler of the machine uses. The command finds the
# scheduler's folder in ROVIVA_PRIVATE_CUPS_ROOT (each job's document is kept in its spool/) and may
# add queues of its own with lpadmin. Exits 77 (skipped) when the scheduler cannot run here.
set -uo pipefail
command -v cupsd >/dev/null && command -v lpadmin >/dev/null || { echo "no CUPS scheduler"; exit 77; }
root=$(mktemp -d /tmp/roviva-cups.XXXXXX)
pid=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$root"
}
trap finish EXIT
mkdir -p "$root"/{etc/ppd,cache,spool,tmp,log,state,out,home,bin/backend}
chmod 755 "$root"
chmod 1777 "$root/tmp"  # filters run as the lp user
cat >"$root/etc/cupsd.conf" <<CONF
Listen $root/cups.sock
LogLevel warn
WebInterface No
Browsing Off
PreserveJobFiles Yes
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$root/etc/cups-files.conf" <<CONF
SystemGroup root
ServerRoot $root/etc
CacheDir $root/cache
StateDir $root/state
RequestRoot $root/spool
TempDir $root/tmp
AccessLog $root/log/access_log
ErrorLog $root/log/error_log
PageLog $root/log/page_log
ServerBin $root/bin
Printcap $root/printcap
Sandboxing Relaxed
CONF
# The system's filters, with one backend of our own that keeps each job in out/ under its queue's name.
for d in /usr/lib/cups/*; do [ "$(basename "$d")" = backend ] || ln -s "$d" "$root/bin/"; done
cat >"$root/bin/backend/keep" <<'SH'
#!/bin/sh
[ $# -eq 0 ] && { echo 'file keep "Unknown" "Keeps the job"'; exit 0; }
out="${DEVICE_URI#keep:}"
if [ $# -ge 6 ]; then cat "$6" >"$out"; else cat >"$out"; fi
SH
chmod 700 "$root/bin/backend/keep"
# The PDF printer's backend, where it is installed, for a print through the real filter chain.
[ -e /usr/lib/cups/backend/cups-pdf ] && ln -s /usr/lib/cups/backend/cups-pdf "$root/bin/backend/"
cp /etc/cups/raw.* "$root/etc/" 2>/dev/null
# Job numbers of this scheduler's own, a thousand from this shell's process number on: cups-pdf names its
# files after the job in one folder for the whole machine, where schedulers that all start at job 1
# would write, read and remove each other's files.
printf 'NextJobId %d\n' $(($$ % 2000000 * 1000 + 1)) >"$root/cache/job.cache"
cupsd -f -c "$root/etc/cupsd.conf" -s "$root/etc/cups-files.conf" &
pid=$!
export CUPS_SERVER="$root/cups.sock" CUPS_SERVERROOT="$root/etc" HOME="$root/home"
for _ in $(seq 50); do [ -S "$CUPS_SERVER" ] && break; sleep 0.1; done
[ -S "$CUPS_SERVER" ] || { echo "the scheduler did not start"; cat "$root/log/error_log" 2>/dev/null; exit 77; }
for q in roviva_one roviva_two; do
  : >"$root/out/$q"
  lpadmin -p "$q" -E -v "keep:$root/out/$q" -m raw 2>/dev/null || { echo "lpadmin failed"; exit 77; }
done
lpadmin -d roviva_one
export ROVIVA_PRIVATE_CUPS="$root/out" ROVIVA_PRIVATE_CUPS_ROOT="$root"
"$@"
