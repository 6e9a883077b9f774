#!/usr/bin/env bash
# Builds the client and the local game server in Release, starts the server on a free loopback
# port and plays the road to the main screen as a scripted player: start and login scenes, the
# resource update and the server list, a guest login, the user data, the main scene, then the
# player's road to the first stage (chapters, stages, assist picker, pre-battle screen), its
# fights at speed 3, the result and friendship windows, the stage list and back to the main
# window. Each screen, press and fight phase reached is printed; the exit status is 0 once the
# main window is back, non-zero (with the reason) when it is not reached in time. The data folder
# (build/run/data) is kept between runs, so a second run finds the preferences of the first.
# Extra arguments go to the client (see build/run/app/cardclient --help). With --walk=new-player
# the server makes each new guest a brand-new account and the client starts from a fresh data
# folder (build/run/data-new-player): the walk then plays the story, the first fight, the
# starting card choice and every lesson of the tutorial, by its overlay, to the main screen at
# tutorial step 900. The server's folder (build/run/server) is kept too; each login tops the
# ready guest's consumables up and sets its bag back to the ready bag. With --walk=friends a
# fresh ready guest (build/run/data-friends) gets friends, mails and an application, and the
# walk goes through the friend and mail windows. --channel picks the
# payment channel: store (the default) buys through the phone's store kit off the device;
# service (the second payment service) and pp (the PP store, which takes no payment on this
# build) switch the device plug-in on, which answers the channel from iap_style in the data
# folder's settings/payment.txt. With --walk=random (and --seed, --presses) a seeded random player
# plays every screen from fresh folders (build/run/data-random, build/run/server-random); with
# --lossy as well, the server now and then holds a reply past the waiting box or cuts it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

iap_style=3
client_args=()
for arg in "$@"; do
  case "$arg" in
    --channel=service) iap_style=2 ;;
    --channel=store) iap_style=3 ;;
    --channel=pp) iap_style=4 ;;
    --channel=*)
      echo "run: --channel takes service, store or pp, not '${arg#--channel=}'" >&2
      exit 2
      ;;
    *) client_args+=("$arg") ;;
  esac
done
scripts/install-deps.sh

cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/run --target cardclient gameserver -j "$(nproc)"

data="$root/build/run/data"
server_data="$root/build/run/server"
# Level 16: the walk fights at speed 3 (the speed button opens at 10), and the shop sells ranked
# tickets from 16 on. One open stage: winning it opens the next. Each login tops the guest's
# consumables up and sets its bag back to the ready bag, so every walk finds what it spends run
# after run and the bag never fills.
server_args=(--ready-guest 1 --ready-level 16 --ready-stages 1 --ready-top-up 1)
walk_args=(--walk)
server_seconds=300
for arg in "$@"; do
  if [ "$arg" = "--walk=new-player" ]; then
    data="$root/build/run/data-new-player"
    server_data="$root/build/run/server-new-player"
    server_args=()
    walk_args=()
    # The whole tutorial in real time: the server outlasts the walk's 600 s of game time.
    server_seconds=900
    rm -rf "$data" "$server_data"
  fi
  # A task is claimed and a gift code taken once per account: a fresh guest each run.
  if [ "$arg" = "--walk=tasks" ]; then
    data="$root/build/run/data-tasks"
    server_data="$root/build/run/server-tasks"
    rm -rf "$data" "$server_data"
  fi
  # A new ready guest with friends, mails and an application, in folders of its own.
  if [ "$arg" = "--walk=friends" ]; then
    data="$root/build/run/data-friends"
    server_data="$root/build/run/server-friends"
    server_args+=(--ready-company 1)
    rm -rf "$data" "$server_data"
  fi
  # A guest is bound to a maker account once: a fresh client and server each run.
  if [ "$arg" = "--walk=account" ]; then
    data="$root/build/run/data-account"
    server_data="$root/build/run/server-account"
    rm -rf "$data" "$server_data"
  fi
  # The random player: a fresh ready guest with friends, mails and an application each run, so
  # that a seed presses the same again.
  if [ "$arg" = "--walk=random" ]; then
    data="$root/build/run/data-random"
    server_data="$root/build/run/server-random"
    server_args+=(--ready-company 1)
    walk_args=()
    # Hundreds of presses in real time, a fight among them now and then.
    server_seconds=7200
    rm -rf "$data" "$server_data"
  fi
  # The random player on a lossy network: about one reply in 20 held past the waiting box or cut.
  if [ "$arg" = "--lossy" ]; then
    server_args+=(--lossy 20)
  fi
done
mkdir -p "$data" "$server_data"
# The server's log lives in its folder and is made afresh for each run, so the port read from it
# is this run's server's, never an earlier one's.
server_log="$server_data/gameserver.log"
rm -f "$server_log"
build/run/tools/gameserver/gameserver --tables "$root/resources/tables" --data "$server_data" \
  "${server_args[@]}" --seconds "$server_seconds" >"$server_log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT

# The server says its port once it listens. Until then its log may not exist yet (the shell makes
# it in the background) or be empty; the server reads the tables first, which a loaded machine
# can stretch to seconds.
server_failed() {
  echo "run: the local game server did not start: $1. Its log ($server_log):" >&2
  cat "$server_log" >&2 2>/dev/null || true
  exit 1
}
start_limit=60
start_deadline=$((SECONDS + start_limit))
port=""
until [ -n "$port" ]; do
  if [ -f "$server_log" ]; then
    port=$(sed -n 's/^listening on \([0-9][0-9]*\)$/\1/p' "$server_log")
    [ -n "$port" ] && break
  fi
  if ! kill -0 "$server" 2>/dev/null; then
    server_status=0
    wait "$server" || server_status=$?
    server_failed "it ended with status $server_status before it listened"
  fi
  if ((SECONDS >= start_deadline)); then server_failed "it did not say its port within $start_limit s"; fi
  sleep 0.1
done
echo "run: local game server on 127.0.0.1:$port"

# The client's login and device settings, pointed at this server (the data folder's copy overrides the
# built-in one).
mkdir -p "$data/settings"
cat >"$data/settings/login.txt" <<SETTINGS
server_list_url=http://127.0.0.1:$port/serverlist.txt
update_server_url=http://127.0.0.1:$port/update/
update_server_root=card/
notice_url=http://127.0.0.1:$port/notice.html
register_url=http://127.0.0.1:$port/webregister/form.html
strategy_url=http://127.0.0.1:$port/strategy.html
SETTINGS
# Off the device the game buys through the store kit; the other channels are the device's.
if [ "$iap_style" != 3 ]; then
  echo "device_plugin=true" >>"$data/settings/login.txt"
fi
cat >"$data/settings/device.txt" <<SETTINGS
server_list_url=http://127.0.0.1:$port/serverlist.txt
update_server_url=http://127.0.0.1:$port/update/
notice_url=http://127.0.0.1:$port/notice.html
config_ip=127.0.0.1:$port
tracking_base_url=http://127.0.0.1:$port/adapi/
account_site=http://127.0.0.1:$port
SETTINGS
# The build's payment channel; the store kit's and the second payment service's stand-ins
# approve each purchase and pay through this server.
cat >"$data/settings/payment.txt" <<SETTINGS
iap_style=$iap_style
outcome=approve
pay_url=http://127.0.0.1:$port/pay/
SETTINGS

# The updater reads its message dictionary from the current folder.
status=0
(cd resources/updater && "$root/build/run/app/cardclient" --data "$data" "${walk_args[@]}" "${client_args[@]}") ||
  status=$?
exit "$status"
