# shellcheck shell=bash
# The private network namespace that test.sh and bench.sh run in. Source it, then call
# rs_netns_enter with the script's own path and arguments; it only defines things.

rs_netns_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# rs_netns_enter SCRIPT [ARGS...]: the first time, installs the dependencies and starts SCRIPT
# again with ARGS in a network namespace of its own that has only loopback, so nothing a build, a
# test or a benchmark does can reach any address but 127.0.0.0/8. Inside, brings loopback up and
# points the resolver at it. Returns only inside the namespace.
rs_netns_enter() {
  local script="$1" me
  shift
  me="$(basename "$script")"
  if [[ ${RAVELSTONE_IN_NETNS:-} != 1 ]]; then
    bash "$rs_netns_root/scripts/install-deps.sh" || { echo "$me: installing the dependencies failed" >&2; exit 1; }
    local -a ns
    if [[ $(id -u) == 0 ]]; then ns=(unshare -n); else ns=(unshare -r -n); fi
    # A mount namespace of its own too, so the resolver can be pointed at loopback below without
    # touching the machine's own /etc/resolv.conf. (A chroot whose root is no mount point cannot
    # have one; the network namespace is what matters.)
    if "${ns[@]}" -m --propagation private true 2>/dev/null; then ns+=(-m --propagation private); fi
    exec "${ns[@]}" env RAVELSTONE_IN_NETNS=1 RAVELSTONE_OUTER_MNT="$(readlink /proc/self/ns/mnt)" \
      bash "$script" "$@"
  fi
  PATH="$PATH:/usr/sbin:/sbin"
  ip link set lo up || { echo "$me: cannot bring up loopback in the private namespace" >&2; exit 1; }
  # Name look-ups of names that are not in the hosts file go to a server on loopback (there is
  # none), never to the machine's configured one. Only ever inside the mount namespace made above:
  # the machine's own file stays as it is.
  if [[ -n ${RAVELSTONE_OUTER_MNT:-} && $(readlink /proc/self/ns/mnt) != "$RAVELSTONE_OUTER_MNT" ]]; then
    local resolv
    resolv="$(mktemp)"
    printf 'nameserver 127.0.0.1\n' >"$resolv"
    mount --bind "$resolv" /etc/resolv.conf 2>/dev/null ||
      echo "$me: note: could not point the resolver at loopback; look-ups fail for want of a route" >&2
    # The mount keeps the file's contents; its name is not needed past here.
    rm -f "$resolv"
  fi
}
