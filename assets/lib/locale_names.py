"""Request names that a language serves from files of its own, declared by the asset modules
that draw those files; assets/text/locales.py writes them into locale/<code>/names.json
together with the names of the sentence table."""
from fwcontent.registry import ContentError

SERVED = {}


def serve(code, name, path):
    """`name` asked for while `code` is on is served by the file `path`."""
    names = SERVED.setdefault(code, {})
    if names.get(name, path) != path:
        raise ContentError(f"locale {code}: {name} is served by both {names[name]} and {path}")
    names[name] = path
