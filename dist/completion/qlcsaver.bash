# Bash completion for qlcsaver, qlcpack and qlcdemo.
#
# The options are read from the program's own --help (once per shell and
# program), so they are always the ones the installed program takes. An
# option's value is completed by its placeholder in --help: FILE, EXE, A, B
# and names ending in .png complete files, DIR completes folders, anything
# else (ID, WxH, S, ...) is left to the user.

# Prints "option placeholder" lines, the placeholder "-" for none.
_qlcsaver_read_help()
{
    "$1" --help 2>/dev/null | awk '
        # Examples may use the options of other programs: their block (up to
        # the next empty line) is passed over.
        /^Examples:/ { examples = 1 }
        examples && /^$/ { examples = 0 }
        examples { next }
        {
            n = split($0, w, /[ \t,\[\]]+/)
            for (i = 1; i <= n; ++i) {
                if (w[i] !~ /^--?[a-z][a-z0-9-]*$/)
                    continue
                arg = (i < n && w[i + 1] ~ /^[A-Z][A-Za-z0-9.]*$/) ? w[i + 1] : "-"
                sub(/\.\.\.$/, "", arg) # FILE... (a list)
                # An option shown with two placeholders (--out DIR, --out
                # FILE.png) completes files, which takes folders too.
                if (!(w[i] in seen) || seen[w[i]] == "-")
                    seen[w[i]] = arg
                else if (arg != "-" && arg != seen[w[i]])
                    seen[w[i]] = "FILE"
            }
        }
        END { for (o in seen) print o, seen[o] }'
}

declare -gA _qlcsaver_help_cache 2>/dev/null || true

_qlcsaver_complete()
{
    local program=$1 cur=${COMP_WORDS[COMP_CWORD]} prev=""
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local key=${program//[^A-Za-z0-9_]/_}
    if [[ -z ${_qlcsaver_help_cache[$key]+set} ]]; then
        _qlcsaver_help_cache[$key]=$(_qlcsaver_read_help "$program")
    fi
    local options="" arg="" option placeholder
    while read -r option placeholder; do
        [[ -z $option ]] && continue
        options+="$option "
        [[ $option == "$prev" ]] && arg=$placeholder
    done <<<"${_qlcsaver_help_cache[$key]}"

    local IFS=$'\n'
    COMPREPLY=()
    if [[ -n $arg && $arg != "-" ]]; then
        case $arg in
        DIR) COMPREPLY=($(compgen -d -- "$cur")) ;;
        FILE | EXE | A | B | *.png) COMPREPLY=($(compgen -f -- "$cur")) ;;
        *) return 0 ;;
        esac
        compopt -o filenames 2>/dev/null
        return 0
    fi
    if [[ $cur == -* ]]; then
        IFS=' '
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return 0
    fi
    case ${program##*/} in
    qlcsaver | *.scr | *.SCR)
        if [[ $cur == /* || -z $cur ]]; then
            IFS=' '
            COMPREPLY=($(compgen -W "/S /C /P /A" -- "$cur"))
            return 0
        fi
        ;;
    qlcdemo)
        COMPREPLY=($(compgen -d -- "$cur"))
        compopt -o filenames 2>/dev/null
        return 0
        ;;
    esac
    COMPREPLY=($(compgen -f -- "$cur"))
    compopt -o filenames 2>/dev/null
    return 0
}

_qlcsaver_complete_command()
{
    _qlcsaver_complete "${COMP_WORDS[0]}"
}

complete -F _qlcsaver_complete_command qlcsaver qlcpack qlcdemo
