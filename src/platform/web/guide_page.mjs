// Makes the teacher's guide served with the page (guide.html) from docs/teaching.md, at
// build time. It knows the Markdown the guide uses and no more: headings (with the ids
// GitHub gives them, so that a link to a part works in both places), paragraphs, lists,
// tables, code blocks, and inline code, bold, emphasis and links.
//   node guide_page.mjs docs/teaching.md OUT.html
import { readFileSync, writeFileSync } from 'node:fs';

const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
                             .replace(/"/g, '&quot;');

/// A heading's id as GitHub makes it: lower case, punctuation dropped, blanks as hyphens.
export function slug(text) {
    return text.toLowerCase().replace(/[^\p{L}\p{N} _-]/gu, '').replace(/ /g, '-');
}

/// A line's text as HTML; `references` holds the targets of reference links ("[label][name]",
/// with "[name]: target" on a line of its own).
function inline(text, references) {
    const parts = text.split(/(`[^`]+`)/);
    return parts.map((part) => {
        if (part.startsWith('`') && part.endsWith('`') && part.length > 1) return `<code>${escape(part.slice(1, -1))}</code>`;
        return escape(part)
            .replace(/\[([^\]]+)\]\(([^)\s]+)\)/g, (whole, label, href) => `<a href="${href}">${label}</a>`)
            .replace(/\[([^\]]+)\]\[([^\]]+)\]/g, (whole, label, name) => {
                if (!references.has(name)) throw new Error(`no link target "${name}"`);
                return `<a href="${escape(references.get(name))}">${label}</a>`;
            })
            .replace(/\*\*([^*]+)\*\*/g, '<strong>$1</strong>')
            .replace(/(^|[^\w*])\*([^*\s][^*]*)\*(?!\w)/g, '$1<em>$2</em>');
    }).join('');
}

function cells(row) {
    return row.trim().replace(/^\||\|$/g, '').split('|').map((cell) => cell.trim());
}

export function toHtml(markdown) {
    const references = new Map();
    const lines = [];
    for (const line of markdown.replace(/\r/g, '').split('\n')) {
        const reference = /^\[([^\]]+)\]: (\S+)$/.exec(line);
        if (reference) references.set(reference[1], reference[2]);
        else lines.push(line);
    }
    const out = [];
    let title = 'tidepool';
    let i = 0;
    const paragraph = [];
    const flush = () => {
        if (paragraph.length) out.push(`<p>${inline(paragraph.join(' '), references)}</p>`);
        paragraph.length = 0;
    };
    while (i < lines.length) {
        const line = lines[i];
        let match;
        if (line.trim() === '') {
            flush();
            ++i;
        } else if ((match = /^(#{1,4}) (.+)$/.exec(line))) {
            flush();
            const level = match[1].length;
            if (level === 1) title = match[2];
            out.push(`<h${level} id="${slug(match[2])}">${inline(match[2], references)}</h${level}>`);
            ++i;
        } else if (line.startsWith('```')) {
            flush();
            const code = [];
            for (++i; i < lines.length && !lines[i].startsWith('```'); ++i) code.push(lines[i]);
            ++i;
            out.push(`<pre><code>${escape(code.join('\n'))}</code></pre>`);
        } else if (line.startsWith('    ') && paragraph.length === 0) {
            const code = [];
            for (; i < lines.length && (lines[i].startsWith('    ') || lines[i].trim() === ''); ++i) code.push(lines[i].slice(4));
            while (code.length && code[code.length - 1].trim() === '') code.pop();
            out.push(`<pre><code>${escape(code.join('\n'))}</code></pre>`);
        } else if (line.startsWith('|')) {
            flush();
            const head = cells(line);
            i += 2; // the header and its rule
            const rows = [];
            for (; i < lines.length && lines[i].startsWith('|'); ++i) rows.push(cells(lines[i]));
            out.push('<table><thead><tr>' + head.map((cell) => `<th>${inline(cell, references)}</th>`).join('') +
                     '</tr></thead><tbody>' +
                     rows.map((row) => '<tr>' + row.map((cell) => `<td>${inline(cell, references)}</td>`).join('') + '</tr>').join('') +
                     '</tbody></table>');
        } else if ((match = /^(-|\d+\.) /.exec(line))) {
            flush();
            const tag = match[1] === '-' ? 'ul' : 'ol';
            const items = [];
            while (i < lines.length && /^(-|\d+\.) /.test(lines[i])) {
                const item = [lines[i].replace(/^(-|\d+\.) /, '')];
                for (++i; i < lines.length && /^ {2,}\S/.test(lines[i]); ++i) item.push(lines[i].trim());
                items.push(`<li>${inline(item.join(' '), references)}</li>`);
            }
            out.push(`<${tag}>${items.join('')}</${tag}>`);
        } else {
            paragraph.push(line.trim());
            ++i;
        }
    }
    flush();
    return `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="default-src 'self'; style-src 'self'; img-src 'self'; object-src 'none'; base-uri 'none'">
<title>${escape(title.replace(/[*`]/g, ''))}</title>
<link rel="stylesheet" href="guide.css?v=@VERSION@">
</head>
<body>
<main>
${out.join('\n')}
</main>
</body>
</html>
`;
}

if (process.argv[1] && import.meta.url.endsWith(process.argv[1].split('/').pop())) {
    const [source, target] = process.argv.slice(2);
    writeFileSync(target, toHtml(readFileSync(source, 'utf8')));
}
