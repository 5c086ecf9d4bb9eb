// Stroke order on the result page: every ".strokes" box put into "#content" gets its
// character drawn as SVG from its data-strokes (stroke outlines and their medians in a
// 1024-unit box, y up). A box with data-auto writes the character stroke by stroke at
// once; any box writes it again on a click. Vector drawing, so it stays sharp at every
// zoom. The data is only ever used as SVG path data and numbers.
(function () {
    var SVG = "http://www.w3.org/2000/svg";
    var serial = 0;

    function node(name, attrs) {
        var e = document.createElementNS(SVG, name);
        for (var k in attrs)
            e.setAttribute(k, attrs[k]);
        return e;
    }

    function medianPath(points) {
        var d = "";
        for (var i = 0; i < points.length; ++i)
            d += (i ? " L " : "M ") + Number(points[i][0]) + " " + Number(points[i][1]);
        return d;
    }

    function build(box) {
        var data;
        try {
            data = JSON.parse(box.getAttribute("data-strokes"));
        } catch (e) {
            return;
        }
        if (!data || !data.strokes || !data.medians || data.strokes.length !== data.medians.length)
            return;
        var id = "zs" + (++serial);
        var svg = node("svg", {viewBox: "0 0 1024 1024", "class": "strokes_svg"});
        var defs = node("defs", {});
        var grid = node("g", {"class": "strokes_grid"});
        grid.appendChild(node("line", {x1: 0, y1: 0, x2: 1024, y2: 1024}));
        grid.appendChild(node("line", {x1: 1024, y1: 0, x2: 0, y2: 1024}));
        grid.appendChild(node("line", {x1: 512, y1: 0, x2: 512, y2: 1024}));
        grid.appendChild(node("line", {x1: 0, y1: 512, x2: 1024, y2: 512}));
        var glyph = node("g", {transform: "translate(0, 900) scale(1, -1)"});
        var shadow = node("g", {"class": "strokes_shadow"});
        var ink = node("g", {"class": "strokes_ink"});
        var strokes = [];
        for (var i = 0; i < data.strokes.length; ++i) {
            var clip = node("clipPath", {id: id + "c" + i});
            clip.appendChild(node("path", {d: String(data.strokes[i])}));
            defs.appendChild(clip);
            shadow.appendChild(node("path", {d: String(data.strokes[i])}));
            var line = node("path", {d: medianPath(data.medians[i]), "clip-path": "url(#" + id + "c" + i + ")",
                                     "class": "strokes_stroke"});
            ink.appendChild(line);
            strokes.push(line);
        }
        glyph.appendChild(shadow);
        glyph.appendChild(ink);
        svg.appendChild(defs);
        svg.appendChild(grid);
        svg.appendChild(glyph);
        box.appendChild(svg);
        for (var j = 0; j < strokes.length; ++j) {
            // A little past the median's length, so the round cap covers its ends.
            var length = strokes[j].getTotalLength() + 200;
            strokes[j].style.strokeDasharray = length + " " + length;
            strokes[j].zndLength = length;
        }
        box.zndStrokes = strokes;
        box.addEventListener("click", function () { write(box); });
        if (box.getAttribute("data-auto"))
            write(box);
        else
            show(box);
    }

    // The whole character at once.
    function show(box) {
        var strokes = box.zndStrokes;
        for (var i = 0; i < strokes.length; ++i) {
            strokes[i].style.transition = "none";
            strokes[i].style.strokeDashoffset = "0";
        }
        box.setAttribute("data-drawn", String(strokes.length));
    }

    // Stroke by stroke, each at the speed of a hand, with a pause between two.
    function write(box) {
        var strokes = box.zndStrokes;
        var run = (box.zndRun || 0) + 1;
        box.zndRun = run;
        box.setAttribute("data-drawn", "0");
        for (var i = 0; i < strokes.length; ++i) {
            strokes[i].style.transition = "none";
            strokes[i].style.strokeDashoffset = String(strokes[i].zndLength);
        }
        var next = 0;
        function step() {
            if (box.zndRun !== run)
                return; // written again meanwhile
            if (next >= strokes.length)
                return;
            var s = strokes[next++];
            var ms = Math.max(250, Math.min(900, s.zndLength * 0.9));
            s.getBoundingClientRect(); // the start position takes effect before the transition
            s.style.transition = "stroke-dashoffset " + ms + "ms linear";
            s.style.strokeDashoffset = "0";
            setTimeout(function () {
                if (box.zndRun !== run)
                    return;
                box.setAttribute("data-drawn", String(next));
                step();
            }, ms + 120);
        }
        step();
    }

    function scan(root) {
        var boxes = root.querySelectorAll(".strokes");
        for (var i = 0; i < boxes.length; ++i) {
            if (!boxes[i].zndBuilt) {
                boxes[i].zndBuilt = true;
                build(boxes[i]);
            }
        }
    }

    // The boxes are drawn once the typing pauses: a keystroke's page shows at once, and a
    // page replaced by the next key never builds its drawings.
    var kPauseMs = 200;
    function watch() {
        var content = document.getElementById("content");
        if (!content)
            return;
        var timer = null;
        new MutationObserver(function () {
            clearTimeout(timer);
            timer = setTimeout(function () { scan(content); }, kPauseMs);
        }).observe(content, {childList: true});
        scan(content);
    }

    if (document.readyState === "loading")
        document.addEventListener("DOMContentLoaded", watch);
    else
        watch();
})();
